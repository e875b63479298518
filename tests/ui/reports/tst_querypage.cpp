// The 查询统计 page in the main window over a real book: its tabs and actions, what
// entering the page resets, the group bar's rule of not querying a tab again, the four
// query tabs with their columns, detail lines and summary lines, and export from them
// and from the ledger list.

#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/reports/GridExport.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/reports/LedgerQueryTab.h"
#include "ui/reports/QueryFeature.h"
#include "ui/widgets/DataGrid.h"
#include "TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::DataGrid;
using lumeno::ui::LedgerQueryTab;
using lumeno::ui::QueryFeature;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

// This month's day `day`, as the page's default period covers it.
QString thisMonth(int day, const char *time = "12:00:00")
{
    // The date part ends in a space so the time joins it directly; day 2 with the default time
    // gives "<year>-<month>-02 12:00:00". The day must exist in the current month, or the QDate is
    // invalid and its text is empty; the tests pass only 1 and 2.
    const QDate d = QDate::currentDate();
    return QDate(d.year(), d.month(), day).toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(time);
}

// A shell with a book holding two accounts and a three-item category tree. Entries and their lines
// go straight into the tables through SQL before open(), so the page's first query reads them.
struct Page : ShellFixture {
    // Account ids as addAccount returns them, created with kinds 1 and 2.
    int wallet = 0, bank = 0;
    // BatchNo handed to the next numbered entry. It starts at 500 and rises by one per numbered
    // entry, so no two numbered entries share a number.
    int nextBatch = 500;
    // Ids of the items inserted in the constructor: Food at level 1, Breakfast and Lunch at level
    // 2, all three with RecNo 7001.
    enum { Food = 7001, Breakfast = 7002, Lunch = 7003 };

    Page()
    {
        book.dm().LoadDictionaries();
        wallet = book.addAccount(1, QStringLiteral("钱包"));
        bank = book.addAccount(2, QStringLiteral("工资卡"));
        // These FinaItemType 2 rows make the by-category tab list 伙食 with 早点 indented beneath it,
        // as enteringThePageResetsChoices checks.
        book.exec(QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemLevel, "
                                 "FinaItemName, IsDel, RecNo) "
                                 "values(7001, 2, 0, 1, '伙食', 0, 7001), (7002, 2, 0, 2, '早点', 0, 7001), "
                                 "(7003, 2, 0, 2, '中饭', 0, 7001)"));
    }
    // Inserts one tFinaBatch row with CurBal 0, with `kind` stored as FinaItemType. It returns the
    // batch number so line() can attach detail rows to it.
    int batch(int account, int kind, const char *amount, const QString &when, const QString &name, bool numbered = true)
    {
        // The first numbered call gets 500 and the next gets 501. An unnumbered call stores 0 and
        // leaves the counter alone; accountColumnAndDetailLines uses it for the transfer side that
        // shows no lines.
        const int no = numbered ? nextBatch++ : 0;
        book.exec(QStringLiteral(
                      "insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BatchName, BusiDate, FinaItemType) "
                      "values(?, ?, ?, 0, ?, ?, ?)"),
                  {no, account, m(amount).toVariant(), name, when, kind});
        return no;
    }
    // Adds one tFinaDetail row to the entry numbered `batchNo`, with its amount as a positive text
    // and RecNo given by the caller.
    void line(int batchNo, int item, const char *amount, const QString &memo, int recNo)
    {
        book.exec(QStringLiteral(
                      "insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) values(?, ?, ?, ?, ?)"),
                  {batchNo, item, m(amount).toVariant(), memo, recNo});
    }

    // Order matters: start() makes the window, the features are installed before logIn(), and only
    // then is the query tab clicked, so entering the page finds the features' tabs in place.
    TfrmMain &open()
    {
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        clickTab(TfrmMain::QueryIndex);
        return *window;
    }
    QueryFeature &feature() const { return *QueryFeature::of(*window); }
    LedgerQueryTab &tab(QueryFeature::Tab t) const { return *feature().queryTab(t); }
    QAction *action(QueryFeature::Tab t) const { return window->actions().action(QueryFeature::actionName(t)); }
    // UpdateEnabled is called first so the action's enabled state reflects the current page. If
    // QVERIFY fails, it records the failure and returns from this helper only, so the trigger is
    // skipped.
    void run(QueryFeature::Tab t) const
    {
        window->actions().UpdateEnabled();
        QVERIFY(action(t)->isEnabled());
        action(t)->trigger();
    }
    // Collects the texts as the grid displays them, such as "28.00" or an empty cell, not the
    // stored values.
    static QStringList column(const DataGrid &grid, const QString &field)
    {
        QStringList texts;
        const int c = grid.columnIndex(field);
        for (int r = 0; r < grid.rowCount(); ++r)
            texts << grid.displayText(r, c);
        return texts;
    }
    // Captions in the grid's column order, with hidden columns skipped.
    static QStringList visibleCaptions(const DataGrid &grid)
    {
        QStringList captions;
        for (const ui::GridColumn &c : grid.columns())
            if (grid.isColumnVisible(c.field))
                captions << c.caption;
        return captions;
    }
};

} // namespace

class TestQueryPage : public QObject
{
    Q_OBJECT
private slots:
    // Each of the TabCount tabs must have a page and the caption QueryFeature gives it. The tab
    // bar's caption index is compared with the enum value, so the two orders must match.
    void tabsAndActions()
    {
        Page p;
        TfrmMain &w = p.open();
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::QueryIndex));
        for (int t = 0; t < QueryFeature::TabCount; ++t) {
            const auto tab = QueryFeature::Tab(t);
            QVERIFY(p.feature().tabPage(tab));
            QCOMPARE(w.subPages(TfrmMain::QueryIndex)->caption(t), QueryFeature::caption(tab));
        }
        w.actions().UpdateEnabled();
        // The four queries work, and so do the trends and statistics their feature filled.
        for (int t = 0; t < QueryFeature::TabCount; ++t)
            QVERIFY(p.action(QueryFeature::Tab(t))->isEnabled());

        // A feature filling a tab gets its action, the page's choices and the navigation rule.
        int runs = 0;
        QDate preparedWith;
        // The three callbacks receive the page's choices, run the query and report whether the tab
        // already holds a result. Here the third one returns true once runs is 1.
        p.feature().setTab(QueryFeature::YearStat, {[&](const QueryChoices &c) { preparedWith = c.monthFirst; },
                                                    [&] { ++runs; }, [&] { return runs > 0; }});
        // preparedWith is checked before any run, so setTab itself hands the choices over.
        // monthFirst is the first day of the current month.
        QCOMPARE(preparedWith, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        p.run(QueryFeature::YearStat);
        QCOMPARE(w.subPages(TfrmMain::QueryIndex)->currentIndex(), int(QueryFeature::YearStat));
        p.run(QueryFeature::AccountChanges);
        // Coming back to YearStat after another tab only shows it, because its result already
        // exists, so runs stays 1.
        p.run(QueryFeature::YearStat);
        QCOMPARE(runs, 1);
    }

    void returningShowsTheEarlierResult()
    {
        Page p;
        p.batch(p.wallet, 2, "-8", thisMonth(1), QStringLiteral("早饭"));
        p.open();
        LedgerQueryTab &changes = p.tab(QueryFeature::AccountChanges);
        // Before any query, the summary shows only the bare caption.
        QCOMPARE(changes.summaryLabel()->text(), QStringLiteral("合计"));
        p.run(QueryFeature::AccountChanges);
        QCOMPARE(changes.rowCount(), 1);
        // Only the one expense is in the period: income 0.00, expense -8.00, balance -8.00.
        QCOMPARE(changes.summaryLabel()->text(), QStringLiteral(" 收入:0.00元 支出:-8.00元 结余:-8.00元"));

        // The entry is added after AccountChanges has run, so only a fresh query of that tab can
        // see it.
        p.batch(p.wallet, 1, "20", thisMonth(2), QStringLiteral("红包"));
        p.run(QueryFeature::ByKind);
        QCOMPARE(p.window->subPages(TfrmMain::QueryIndex)->currentIndex(), int(QueryFeature::ByKind));
        // ByKind runs for the first time here, so it reads the entry added just now.
        QCOMPARE(p.tab(QueryFeature::ByKind).summaryLabel()->text(), QStringLiteral("合计金额: 20 元"));
        p.run(QueryFeature::AccountChanges);
        // Returning to a tab that has already run does not query again: it still shows 1 row
        // although two entries exist.
        QCOMPARE(changes.rowCount(), 1);
        QTest::mouseClick(changes.queryButton(), Qt::LeftButton);
        // The query button always reads again, and both entries appear.
        QCOMPARE(changes.rowCount(), 2);
    }

    void enteringThePageResetsChoices()
    {
        Page p;
        TfrmMain &w = p.open();
        LedgerQueryTab &changes = p.tab(QueryFeature::AccountChanges);
        // The three items are 所有 and the two accounts of the fixture.
        QCOMPARE(changes.choiceBox()->count(), 3);
        QCOMPARE(changes.choiceBox()->currentText(), QStringLiteral("所有"));
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        QCOMPARE(changes.fromEdit()->date(), first);
        QCOMPARE(changes.toEdit()->date(), first.addMonths(1).addDays(-1));
        // The History tab starts its period at today, not at the first of the month.
        QCOMPARE(p.tab(QueryFeature::History).fromEdit()->date(), today);
        QComboBox *categories = p.tab(QueryFeature::ByCategory).choiceBox();
        QCOMPARE(categories->itemText(0), QStringLiteral("所有"));
        const int group = categories->findText(QStringLiteral("伙食"));
        QVERIFY(group > 0);
        // A child item follows its group directly and is indented by four spaces.
        QCOMPARE(categories->itemText(group + 1), QStringLiteral("    早点"));

        // These choices are set away from the defaults on purpose, so the checks below show a
        // reset rather than values carried over.
        changes.choiceBox()->setCurrentIndex(2);
        changes.fromEdit()->setDate(QDate(2001, 1, 1));
        p.tab(QueryFeature::ByCategory).toEdit()->setDate(QDate(2001, 1, 1));
        // The new account is added while the page is open and shows only after leaving and
        // entering again: the box goes from 3 items to 4.
        p.book.addAccount(3, QStringLiteral("信用卡"));
        p.clickTab(TfrmMain::AccountsIndex);
        p.clickTab(TfrmMain::QueryIndex);
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::QueryIndex));
        QCOMPARE(changes.choiceBox()->currentText(), QStringLiteral("所有"));
        QCOMPARE(changes.choiceBox()->count(), 4);
        QCOMPARE(changes.fromEdit()->date(), first);
        QCOMPARE(p.tab(QueryFeature::ByCategory).toEdit()->date(), first.addMonths(1).addDays(-1));
    }

    void accountColumnAndDetailLines()
    {
        Page p;
        const int two = p.batch(p.wallet, 2, "-28", thisMonth(1, "08:00:00"), QStringLiteral("两餐"));
        p.line(two, Page::Breakfast, "8", QStringLiteral("包子"), 1);
        p.line(two, Page::Lunch, "20", QStringLiteral("面条"), 2);
        p.batch(p.bank, 1, "0", thisMonth(1, "09:00:00"), QStringLiteral("零"));
        // An unnumbered kind-4 entry stored with BatchNo 0.
        p.batch(p.wallet, 4, "-200", thisMonth(1, "10:00:00"), QStringLiteral("存款业务"), false);
        p.open();
        LedgerQueryTab &changes = p.tab(QueryFeature::AccountChanges);
        p.run(QueryFeature::AccountChanges);
        DataGrid &grid = *changes.grid();
        QCOMPARE(Page::visibleCaptions(grid),
                 (QStringList{QStringLiteral("日期"), QStringLiteral("项目名"), QStringLiteral("类型"),
                              QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("账户"),
                              QStringLiteral("余额"), QStringLiteral("备注")}));
        // A zero amount of an income entry shows as "0.00" under 收入. Each row fills only one of
        // the two columns, depending on the sign: -28 shows as 28.00 under 支出.
        QCOMPARE(Page::column(grid, QStringLiteral("AmtGet")),
                 (QStringList{QString(), QStringLiteral("0.00"), QString()}));
        QCOMPARE(Page::column(grid, QStringLiteral("AmtPay")),
                 (QStringList{QStringLiteral("28.00"), QString(), QStringLiteral("200.00")}));
        // The kind-4 entry's -200 is left out of the totals, which come to -28 rather than -228.
        QCOMPARE(changes.summaryLabel()->text(), QStringLiteral(" 收入:0.00元 支出:-28.00元 结余:-28.00元"));
        // The lines of the first entry come with the result; the cursor brings others.
        QCOMPARE(Page::column(*changes.linesGrid(), QStringLiteral("FinaItemName")),
                 (QStringList{QStringLiteral("早点"), QStringLiteral("中饭")}));
        grid.setCurrentRow(1);
        // The zero income entry has no detail lines, so moving the cursor there empties the lines
        // grid.
        QCOMPARE(changes.linesGrid()->rowCount(), 0);
        grid.setCurrentRow(2); // a transfer's side has no lines
        QCOMPARE(changes.linesGrid()->rowCount(), 0);
        grid.setCurrentRow(0);
        QCOMPARE(changes.linesGrid()->rowCount(), 2);

        // Choosing a single account at index 1 hides the 账户 column and leaves that account's two
        // entries out of three.
        changes.choiceBox()->setCurrentIndex(1);
        QTest::mouseClick(changes.queryButton(), Qt::LeftButton);
        QVERIFY(!grid.isColumnVisible(QStringLiteral("FinaName")));
        QCOMPARE(changes.rowCount(), 2);
    }

    void categoryTabBlanksRepeatedBatchCells()
    {
        Page p;
        // The three lines add up to the entry's 33.
        const int three = p.batch(p.wallet, 2, "-33", thisMonth(2), QStringLiteral("三餐"));
        p.line(three, Page::Breakfast, "8", QStringLiteral("包子"), 1);
        p.line(three, Page::Lunch, "20", QStringLiteral("面条"), 2);
        p.line(three, Page::Food, "5", QStringLiteral("水果"), 3);
        p.open();
        p.run(QueryFeature::ByCategory);
        LedgerQueryTab &tab = p.tab(QueryFeature::ByCategory);
        DataGrid &grid = *tab.grid();
        // One entry with three lines gives three rows. The entry's own cells show only on its
        // first row and are blank below it.
        QCOMPARE(Page::column(grid, QStringLiteral("BatchName")),
                 (QStringList{QStringLiteral("三餐"), QString(), QString()}));
        QCOMPARE(Page::column(grid, QStringLiteral("FinaName")),
                 (QStringList{QStringLiteral("钱包"), QString(), QString()}));
        QCOMPARE(Page::column(grid, QStringLiteral("AmtPay")),
                 (QStringList{QStringLiteral("8.00"), QStringLiteral("20.00"), QStringLiteral("5.00")}));
        // This tab's summary prints whole amounts with no decimals, unlike the "-8.00" style of
        // AccountChanges.
        QCOMPARE(tab.summaryLabel()->text(), QStringLiteral("收入:0元 支出:33元 结余:-33元"));

        // Exported as shown: the repeated cells blank.
        QTemporaryDir dir;
        // The scripted dialog answers with a name that has no extension. The type is given as an
        // index one below the GridExport value.
        p.prompter.fileNames = {dir.filePath(QStringLiteral("科目"))};
        p.prompter.fileTypes = {GridExport::Csv - 1};
        QTest::mouseClick(tab.exportButton(), Qt::LeftButton);
        QCOMPARE(p.prompter.suggestedName, QStringLiteral("指定科目查询"));
        QCOMPARE(p.prompter.offeredTypes, GridExport::typeNames());
        // The .csv suffix was added to the chosen name.
        QFile csv(dir.filePath(QStringLiteral("科目.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString day = thisMonth(2).left(10);
        // The file is UTF-8 with a byte-order mark, uses semicolons, quotes every field and ends
        // each line with CRLF. Blanked cells are written as empty quoted fields, and 余额 "0.00"
        // comes from the entry's CurBal 0.
        QCOMPARE(csv.readAll(),
                 QByteArray("\xEF\xBB\xBF")
                     + QStringLiteral("\"日期\";\"项目\";\"科目\";\"摘要\";\"收入\";\"支出\";\"结算账户\";\"余额\"\r\n"
                                      "\"%1\";\"三餐\";\"早点\";\"包子\";\"\";\"8.00\";\"钱包\";\"0.00\"\r\n"
                                      "\"\";\"\";\"中饭\";\"面条\";\"\";\"20.00\";\"\";\"\"\r\n"
                                      "\"\";\"\";\"伙食\";\"水果\";\"\";\"5.00\";\"\";\"\"\r\n")
                           .arg(day)
                           .toUtf8());
    }

    void exportFromATab()
    {
        Page p;
        p.batch(p.wallet, 2, "-8", thisMonth(1), QStringLiteral("早饭"));
        p.open();
        p.run(QueryFeature::AccountChanges);
        LedgerQueryTab &tab = p.tab(QueryFeature::AccountChanges);
        QTemporaryDir dir;

        // Accepting the proposed name as a worksheet.
        p.prompter.fileNames = {dir.filePath(QStringLiteral("账户变动查询"))};
        // No file type is scripted for this export, and the file is written with an .xls suffix.
        QTest::mouseClick(tab.exportButton(), Qt::LeftButton);
        QFile xls(dir.filePath(QStringLiteral("账户变动查询.xls")));
        QVERIFY(xls.open(QIODevice::ReadOnly));
        QVERIFY(xls.readAll().startsWith("\xD0\xCF\x11\xE0"));
        // A successful export shows no warning.
        QCOMPARE(p.warnings(), 0);

        // A read-only file of that name: the warning, and the file left as it was.
        const QString locked = dir.filePath(QStringLiteral("只读.txt"));
        {
            QFile f(locked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // The file is made read-only for its owner, so the export that follows cannot replace it.
        QFile::setPermissions(locked, QFileDevice::ReadOwner);
        p.prompter.fileNames = {locked};
        p.prompter.fileTypes = {GridExport::Txt - 1};
        p.prompter.answers = {true}; // write over it
        QTest::mouseClick(tab.exportButton(), Qt::LeftButton);
        QCOMPARE(p.warnings(), 1);
        QCOMPARE(p.prompter.shown.last().caption, QStringLiteral("注意"));
        // The failure shows one warning with this caption and text, and the old contents stay
        // unchanged.
        QCOMPARE(p.prompter.lastText(), QStringLiteral("保存文件发生异常,请检查是否有重名文件并且该文件没有被打开!"));
        QFile kept(locked);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));

        // Cancelling the dialog writes nothing and says nothing.
        const int shown = int(p.prompter.shown.size());
        QTest::mouseClick(tab.exportButton(), Qt::LeftButton);
        // No message box is added: the count of shown prompts before and after must match.
        QCOMPARE(p.prompter.shown.size(), shown);
    }

    void ledgerListExport()
    {
        Page p;
        // The entry is dated today, so the ledger list, which the suggested name 今天记录的账目 describes
        // as today's entries, contains it.
        p.batch(p.wallet, 2, "-8", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 08:00:00")),
                QStringLiteral("早饭"));
        TfrmMain &w = p.open();
        p.clickTab(TfrmMain::LedgerIndex);
        QTemporaryDir dir;
        p.prompter.fileNames = {dir.filePath(QStringLiteral("list"))};
        p.prompter.fileTypes = {GridExport::Txt - 1};
        w.actions().UpdateEnabled();
        // The export here goes through the ledger page's own action, not a query tab's button.
        QAction *exportAction = w.actions().action(QStringLiteral("FinaLogExportAction"));
        QVERIFY(exportAction->isEnabled());
        exportAction->trigger();
        QCOMPARE(p.prompter.suggestedName, QStringLiteral("今天记录的账目"));
        QFile txt(dir.filePath(QStringLiteral("list.txt")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QByteArray bytes = txt.readAll();
        // Same form as the tab export with Txt: a byte-order mark, tab-separated fields and CRLF
        // line ends.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("发生日期\t收支项目\t类型\t收支\t账户\t余额"));
        // Splitting on CRLF yields an empty last element after the final line end, which makes the
        // fourth element.
        QCOMPARE(lines.size(), 4); // titles, the entry, the footer and the end
        QVERIFY(lines[1].contains(QStringLiteral("早饭\t支出\t-8.00\t钱包")));
        // The footer's fourth field, under 收支, holds the total of the listed entries, here the
        // single -8.00.
        QCOMPARE(lines[2].split(QLatin1Char('\t'))[3], QStringLiteral("-8.00"));
    }
};

QTEST_MAIN(TestQueryPage)
#include "tst_querypage.moc"
