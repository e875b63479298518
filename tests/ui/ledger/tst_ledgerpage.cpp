/*
 * Tests of the ledger page in a logged-in main window: the 账目一览 filter items, the list's columns,
 * colours and totals, how a re-read keeps the row number, the detail pane's switch between detail
 * and stock lines, saving the memo, the pop-up menu, editing from it, and the two deletes. Each
 * test builds its own Ledger over a fresh book with two accounts. It writes batches either through
 * IncomeExpenseEntry, as the dialog does, or straight into tFinaBatch, as other writers leave
 * them. It then calls open() to reach the ledger page and checks the page through LedgerFeature's
 * accessors and through the book's tables. Batches written before open() are in the first read;
 * rereadKeepsRowNumber shows that a batch recorded after it reaches the list only once events are
 * processed.
 */
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/DeleteEntry.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/ledger/EntryDialogHost.h"
#include "ui/ledger/LedgerDetailPane.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GroupBarLink.h"
#include "TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::DataGrid;
using lumeno::ui::LedgerFeature;
using lumeno::ui::LedgerPage;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

// A moment the given number of days from today, at the given hour, so that records fall inside or
// outside each filter's range on whatever day the test runs; daysFromNow(-40) is 40 days back at
// noon.
QDateTime daysFromNow(int days, int hour = 12)
{
    return QDateTime(QDate::currentDate().addDays(days), QTime(hour, 0));
}

// A logged-in main window with every feature, over a book with two accounts.
struct Ledger : ShellFixture {
    // Ids returned by Accounts::Save for the two accounts made in the constructor.
    int wallet = 0;
    int bank = 0;
    // Category ids read by name from dFinaItemInfo; record() uses them for its lines.
    int lunch = 0;
    int salary = 0;

    // The dictionaries are loaded before the accounts are saved and the category ids are read.
    Ledger()
    {
        book.dm().LoadDictionaries();
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                              Money());
        lunch = category(QStringLiteral("午餐"));
        salary = category(QStringLiteral("基本工资"));
    }
    int category(const QString &name) const
    {
        // The FinaItemID of the category with this name, converted to an int.
        return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {name}).toInt();
    }

    // Unlike the other fixtures, this returns without processing pending events; tests that need
    // queued updates, such as the detail pane's switch, call processEvents themselves.
    TfrmMain &open()
    {
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        clickTab(TfrmMain::LedgerIndex);
        return *window;
    }
    // These accessors dereference the feature, page, grid and view, so they are only usable after
    // open() has built the window.
    LedgerFeature &feature() const { return *LedgerFeature::of(*window); }
    LedgerPage &page() const { return *feature().page(); }
    DataGrid &grid() const { return *page().grid(); }
    QTableView &view() const { return *grid().view(); }
    QAction *action(const char *name) const { return window->actions().action(QString::fromLatin1(name)); }

    // An income or expense of lines as the dialog writes it; its batch number.
    int record(int kind, int account, const QString &name, const QList<const char *> &amounts,
               const QDateTime &when = {})
    {
        IncomeExpenseEntry e(book.dm());
        e.OpenNew(businessKindFromStored(kind), kind == 1 ? salary : lunch);
        e.finaId = account;
        e.batchName = name;
        if (when.isValid())
            e.busiDate = when;
        for (int i = 0; i < amounts.size(); ++i)
            e.SetLineAmount(i == 0 ? 0 : e.AddLine(kind == 1 ? salary : lunch), m(amounts[i]));
        e.Post();
        // The largest BatchNo in tFinaBatch after the post, taken as the number of the batch just
        // written.
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
    // A batch as other writers leave it (transfers, loans, system batches, stock trades).
    void batch(int account, int kind, const char *amount, const QString &name, const QDateTime &when, int batchNo = 0,
               int speciId = 0)
    {
        // Written with CurBal 0 and the date text from sql::dateTimeText. A speciId of 0 is stored
        // as NULL, so only the pairs that pass one share a SpeciID linking their two sides.
        book.exec(
            QStringLiteral(
                "insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BatchName, BusiDate, FinaItemType, SpeciID) "
                "values(?, ?, ?, 0, ?, ?, ?, ?)"),
            {batchNo, account, m(amount).toVariant(), name, sql::dateTimeText(when), kind,
             speciId ? QVariant(speciId) : QVariant()});
    }
    Money balance(int account) const
    {
        // The account's current balance as dFinaInfo holds it, not a running balance from a batch.
        return Money::fromVariant(
            book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {account}));
    }

    QStringList shownNames() const
    {
        // The BatchName of each row, in the order the grid shows them.
        QStringList names;
        for (int r = 0; r < grid().rowCount(); ++r)
            names << grid().value(r, QStringLiteral("BatchName")).toString();
        return names;
    }
    // -1 when no shown row has this name; callers check this with QVERIFY before using the row.
    int rowOf(const QString &name) const { return int(shownNames().indexOf(name)); }
    // The centre of the row's column-1 cell, so that the clicks land on a visible cell of that
    // row.
    QPoint cellCentre(int row) const { return view().visualRect(view().model()->index(row, 1)).center(); }
    // A right click on a row, as the platform delivers it: the press, then the menu request.
    void rightClick(int row)
    {
        const QPoint pos = cellCentre(row);
        // The press comes first, so the current row is already the clicked one when the menu is
        // asked for; popupMenu checks this.
        QTest::mouseClick(view().viewport(), Qt::RightButton, {}, pos);
        // QTest's mouse click does not produce a context-menu event, so the request is sent to the
        // viewport by hand at the same point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view().viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(view().viewport(), &event);
    }
};

} // namespace

// Slots that share nothing: each builds its own Ledger, and so its own book and window.
class TestLedgerPage : public QObject
{
    Q_OBJECT
private slots:
    // Each item of 账目一览 puts the hidden selector on its view, reads the list with that
    // view's rule, and discards an entry dialog that was open.
    void filterItems_data()
    {
        // The item clicked, the filter number it should select, and the names the list should then
        // show, in date order.
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("names");
        const QString loan = QStringLiteral("借出业务");
        const QString today = QStringLiteral("今天收入");
        const QString future = QStringLiteral("下旬支出");
        const QString old = QStringLiteral("旧收入");
        // Ten days ahead is still in this month only early enough in the month; on the 25th it
        // falls in the next month, and 本月账目 then shows only today's income.
        const bool futureThisMonth = daysFromNow(10).date().month() == QDate::currentDate().month();
        QTest::newRow("今天记录") << QStringLiteral("今天记录") << 1 << QStringList{loan, loan, old, today, future};
        QTest::newRow("负债未归还") << QStringLiteral("负债未归还") << 2 << QStringList{loan, loan};
        QTest::newRow("最近三天") << QStringLiteral("最近三天") << 3 << QStringList{today, future};
        QTest::newRow("本周账目") << QStringLiteral("本周账目") << 4 << QStringList{today};
        QTest::newRow("本月账目") << QStringLiteral("本月账目") << 5
                                  << (futureThisMonth ? QStringList{today, future} : QStringList{today});
    }
    // Writes today's income, an expense ten days ahead, an income 40 days back, and a loan whose
    // two sides share one SpeciID. It then checks the list after each item is clicked.
    void filterItems()
    {
        QFETCH(QString, item);
        QFETCH(int, filter);
        QFETCH(QStringList, names);
        Ledger f;
        f.record(1, f.wallet, QStringLiteral("今天收入"), {"30"});
        f.record(2, f.wallet, QStringLiteral("下旬支出"), {"8"}, daysFromNow(10));
        f.record(1, f.bank, QStringLiteral("旧收入"), {"500"}, daysFromNow(-40));
        // One SpeciID shared by the wallet side and the bank side of the loan.
        const int s = f.book.dm().NewId(QStringLiteral("SpeciID"));
        f.batch(f.wallet, 6, "-50", QStringLiteral("借出业务"), daysFromNow(-400), 0, s);
        f.batch(f.bank, 5, "50", QStringLiteral("借出业务"), daysFromNow(-400), 0, s);
        f.open();
        // Another view first, so that every item really moves the selector.
        f.window->runItem(filter == 2 ? QStringLiteral("最近三天") : QStringLiteral("负债未归还"));
        // An income dialog is opened so that the item click has an open dialog to discard.
        f.action("FinaLogGetAction")->trigger();
        ui::TFinaBatchForm *form = f.feature().batchForm();
        QVERIFY(form->isVisibleTo(f.window.get()));

        // A real mouse click on the group bar's item, not runItem, so that the click route itself
        // is tested.
        QTest::mouseClick(f.window->item(item), Qt::LeftButton);
        QComboBox *selector = f.page().filterSelector();
        // The selector stays hidden, yet its index is filter − 1 and its data is the filter number
        // as text; for 负债未归还 that is index 1 with data "2".
        QVERIFY(selector->isHidden());
        QCOMPARE(selector->currentIndex(), filter - 1);
        QCOMPARE(selector->currentData().toString(), QString::number(filter));
        QCOMPARE(f.page().findChild<QLabel *>(QStringLiteral("LedgerTitle"))->text(), LedgerList::filterName(filter));
        QCOMPARE(f.shownNames(), names);
        QVERIFY(form->isHidden());
        QVERIFY(!form->isOpen());
        // With the dialog discarded, the detail pane is shown again.
        QVERIFY(!f.page().detailPane()->isHidden());
    }

    // After login the list shows today's records; its rows carry the date, type text and
    // colours, and the totals under it.
    void columnsColoursAndTotals()
    {
        // An income 30 days back, today's expense at 9, and a withdrawal written as two sides at
        // 15 that share a SpeciID.
        Ledger f;
        f.record(1, f.wallet, QStringLiteral("奖金"), {"30", "12.5"}, daysFromNow(-30));
        f.record(2, f.bank, QStringLiteral("超市"), {"20"}, daysFromNow(0, 9));
        const int s = f.book.dm().NewId(QStringLiteral("SpeciID"));
        f.batch(f.bank, 4, "-100", QStringLiteral("取款业务"), daysFromNow(0, 15), 0, s);
        f.batch(f.wallet, 3, "100", QStringLiteral("取款业务"), daysFromNow(0, 15), 0, s);
        f.open();
        // Filter 1 is the one read after login.
        QCOMPARE(f.page().filter(), 1);
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("奖金"), QStringLiteral("超市"),
                                              QStringLiteral("取款业务"), QStringLiteral("取款业务")}));
        QStringList captions;
        // Only the visible columns count; the grid also holds hidden ones, such as the AmtBank
        // sums read below.
        for (const ui::GridColumn &c : f.grid().columns())
            if (c.visible)
                captions << c.caption;
        QCOMPARE(captions, (QStringList{QStringLiteral("发生日期"), QStringLiteral("收支项目"), QStringLiteral("类型"),
                                        QStringLiteral("收支"), QStringLiteral("账户"), QStringLiteral("余额")}));

        const int date = f.grid().columnIndex(QStringLiteral("BusiDate"));
        const int type = f.grid().columnIndex(QStringLiteral("TypeText"));
        const int amount = f.grid().columnIndex(QStringLiteral("OccurBal"));
        const int name = f.grid().columnIndex(QStringLiteral("BatchName"));
        // The date column shows only the day, as yyyy-MM-dd.
        QCOMPARE(f.grid().displayText(0, date), daysFromNow(-30).date().toString(QStringLiteral("yyyy-MM-dd")));
        QAbstractItemModel *shown = f.view().model();
        auto colour = [&](int row, int column) {
            return shown->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
        };
        QCOMPARE(f.grid().displayText(0, type), QStringLiteral("收入"));
        QCOMPARE(colour(0, type), LedgerPage::raisingColor());
        QCOMPARE(colour(0, amount), LedgerPage::raisingColor());
        QCOMPARE(f.grid().displayText(1, type), QStringLiteral("支出"));
        QCOMPARE(colour(1, amount), LedgerPage::loweringColor());
        // The name column has no foreground role, so it keeps the view's default colour.
        QVERIFY(!shown->index(1, name).data(Qt::ForegroundRole).isValid());
        // The footer total is 42.50 of income plus −20.00 of expense, which gives 22.50.
        QCOMPARE(f.grid().footerText(QStringLiteral("OccurBal")), QStringLiteral("22.50"));
        // Only the withdrawn side counts; the totals get their second line from it.
        QCOMPARE(f.grid().sum(QStringLiteral("AmtBankTake")), m("-100"));
        QCOMPARE(f.grid().sum(QStringLiteral("AmtBankSave")), Money());
        // Two lines of totals while a withdrawal is shown. trimmed() removes only the leading
        // space of the first line, so the second line keeps its own leading space.
        QCOMPARE(f.page().totalsLabel()->text(),
                 QStringLiteral(" 收入:42.50元 支出:-20.00元 结余:22.50元\n 取出:-100.00元").trimmed());

        // A system batch is green; without any deposit and the like, one line of totals.
        f.batch(f.wallet, 0, "5", QStringLiteral("修改余额"), daysFromNow(0, 16));
        // 最近三天 shows today's rows, so the new system batch at 16 is the last one.
        f.window->runItem(QStringLiteral("最近三天"));
        QCOMPARE(f.shownNames().last(), QStringLiteral("修改余额"));
        QCOMPARE(colour(f.grid().rowCount() - 1, type), LedgerPage::otherColor());
        QCOMPARE(f.grid().displayText(f.grid().rowCount() - 1, type), QStringLiteral("系统"));
        // With the deposit and withdrawal rows gone, the totals keep one line. The income from 30
        // days back is outside 最近三天, so income is 0.00 and the balance is 0.00 − 20.00 = −20.00;
        // the system batch counts in neither.
        f.book.exec(QStringLiteral("delete from tFinaBatch where FinaItemType in (3, 4)"));
        f.feature().refresh();
        QCOMPARE(f.page().totalsLabel()->text(), QStringLiteral("收入:0.00元 支出:-20.00元 结余:-20.00元"));
    }

    // A re-read, as after every saved entry, returns to the row number, whichever batch
    // stands there now; an account change waits for the page to be shown again.
    void rereadKeepsRowNumber()
    {
        Ledger f;
        // Four expenses at 8, 9, 10 and 11 o'clock, listed as 支出0 to 支出3 in that order.
        for (int i = 0; i < 4; ++i)
            f.record(2, f.wallet, QStringLiteral("支出%1").arg(i), {"1"}, daysFromNow(0, 8 + i));
        f.open();
        f.page().setCurrentRow(2);
        QCOMPARE(f.page().current()->batchName, QStringLiteral("支出2"));
        // An income at 6 sorts before all four, so every expense moves down one row once the list
        // is re-read.
        f.record(1, f.wallet, QStringLiteral("早收入"), {"9"}, daysFromNow(0, 6));
        // The re-read is queued: the row count is still 4 until events run.
        QCOMPARE(f.grid().rowCount(), 4);
        QCoreApplication::processEvents();
        QCOMPARE(f.grid().rowCount(), 5);
        QCOMPARE(f.page().currentRow(), 2);
        // Row 2 is kept by number, and 支出1 now stands there.
        QCOMPARE(f.page().current()->batchName, QStringLiteral("支出1"));

        // Past the end, the last row.
        f.page().setCurrentRow(4);
        // Before this delete the list holds 早收入, 支出0 to 支出3, and the cursor is on row 4. After it
        // three rows are left, so row 4 is past the end and the cursor moves to the last row, row
        // 2.
        f.book.exec(QStringLiteral("delete from tFinaBatch where BatchName in ('支出2', '支出3')"));
        f.feature().refresh();
        QCOMPARE(f.page().currentRow(), 2);

        // An account saved elsewhere marks the list; showing the page reads it.
        f.book.exec(QStringLiteral("update dFinaInfo set FinaName='零钱包' where FinaID=?"), {f.wallet});
        // The accounts page is shown, so the notice that follows only marks the list stale and
        // does not re-read it.
        f.clickTab(TfrmMain::AccountsIndex);
        Notifier::post(Notice::AccountSaved, 0);
        QCoreApplication::processEvents();
        QVERIFY(f.page().isStale());
        // The current row still carries the old account name until the ledger page is shown again.
        QCOMPARE(f.page().current()->finaName, QStringLiteral("钱包"));
        f.clickTab(TfrmMain::LedgerIndex);
        QVERIFY(!f.page().isStale());
        QCOMPARE(f.page().current()->finaName, QStringLiteral("零钱包"));
    }

    // The pane follows the cursor: stock lines for a stock trade, detail lines with their
    // total otherwise; the switch comes with the row-changed notice.
    void detailPaneSwitch()
    {
        Ledger f;
        // An investment account that holds the stock trade.
        const int stock = Accounts::Save(
            f.book.dm(), {0, AccountType::Investment, QStringLiteral("股票账户"), m("5000"), QString()}, Money());
        f.record(1, f.wallet, QStringLiteral("奖金"), {"30", "12.5"}, daysFromNow(0, 9));
        // A real batch number from NewId, shared by the trade's batch and its tStockDetail rows.
        const int batchNo = f.book.dm().NewId(QStringLiteral("BatchNo"));
        f.batch(stock, 10, "-2005", QStringLiteral("买股"), daysFromNow(0, 10), batchNo);
        // Two stock lines, each with Amt = Price × OccurNum and a fare of 2.5; the second gives 20
        // × 50 = 1000, shown as 1,000.00.
        for (const auto &[recNo, no, name, num, price] :
             {std::tuple{1, "600000", "浦发银行", 100, "10"}, std::tuple{2, "000001", "平安银行", 50, "20"}})
            f.book.exec(QStringLiteral(
                            "insert into tStockDetail(RecNo, BatchNo, StockNo, StockName, OccurNum, Price, Amt, Fare) "
                            "values(?, ?, ?, ?, ?, ?, ?, ?)"),
                        {recNo, batchNo, QString::fromLatin1(no), QString::fromUtf8(name), num, m(price).toVariant(),
                         (m(price) * num).toVariant(), m("2.5").toVariant()});
        f.open();
        QCoreApplication::processEvents();
        ui::LedgerDetailPane *pane = f.page().detailPane();
        // The income at 9 comes before the trade at 10, so row 0 is the income and the pane shows
        // its two detail lines.
        QVERIFY(!pane->isStockGridShown());
        QCOMPARE(pane->detailGrid()->rowCount(), 2);
        QCOMPARE(pane->totalLabel()->text(), QStringLiteral("合计金额: 42.5 元"));

        f.page().setCurrentRow(f.rowOf(QStringLiteral("买股")));
        // Moving the cursor does not switch the pane at once; the switch comes with the queued
        // row-changed notice.
        QVERIFY(!pane->isStockGridShown());
        QCoreApplication::processEvents();
        QVERIFY(pane->isStockGridShown());
        QVERIFY(pane->totalLabel()->isHidden());
        QVERIFY(pane->detailGrid()->isHidden());
        DataGrid *lines = pane->stockGrid();
        QCOMPARE(lines->rowCount(), 2);
        QStringList second;
        for (int c = 0; c < lines->columns().size(); ++c)
            second << lines->displayText(1, c);
        QCOMPARE(second, (QStringList{QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("平安银行"),
                                      QStringLiteral("50"), QStringLiteral("20.00"), QStringLiteral("1,000.00"),
                                      QStringLiteral("2.50")}));

        f.page().setCurrentRow(f.rowOf(QStringLiteral("奖金")));
        QCoreApplication::processEvents();
        QVERIFY(!pane->isStockGridShown());
        QVERIFY(!pane->totalLabel()->isHidden());
        // Column 3 of the second detail line shows the 12.5 line as 12.50.
        QCOMPARE(pane->detailGrid()->displayText(1, 3), QStringLiteral("12.50"));
    }

    // The memo is the batch's own: saved when it loses the focus, and before a re-read.
    void memoSaved()
    {
        Ledger f;
        const int first = f.record(1, f.wallet, QStringLiteral("奖金"), {"30"}, daysFromNow(0, 9));
        const int second = f.record(2, f.wallet, QStringLiteral("午饭"), {"12"}, daysFromNow(0, 10));
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Reads the memo stored in the book, not the pane's text, so the tests see what has
        // actually been saved.
        auto memoOf = [&](int batchNo) {
            return f.book.scalar(QStringLiteral("select MyMemo from tFinaBatch where BatchNo=?"), {batchNo}).toString();
        };
        QPlainTextEdit *memo = f.page().detailPane()->memo();
        f.page().setCurrentRow(0);
        memo->setFocus();
        memo->insertPlainText(QStringLiteral("年终"));
        // Typing alone writes nothing to the book.
        QCOMPARE(memoOf(first), QString());
        f.view().setFocus();
        // Moving the focus to the list saves the memo and also updates the current row's memo
        // field.
        QCOMPARE(memoOf(first), QStringLiteral("年终"));
        QCOMPARE(f.page().current()->memo, QStringLiteral("年终"));

        f.page().setCurrentRow(1);
        memo->setFocus();
        memo->insertPlainText(QStringLiteral("食堂"));
        // The memo still has the focus here, so only the save before the re-read can have stored
        // it. The first batch's memo stays as it was.
        f.feature().refresh();
        QCOMPARE(memoOf(second), QStringLiteral("食堂"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("食堂"));
        QCOMPARE(memoOf(first), QStringLiteral("年终"));
    }

    // Right click and double click open the window's pop-up menu; its items follow the
    // batch under the cursor.
    void popupMenu_data()
    {
        // Rows are picked by name; transferEditor decides whether a transfer editor is installed.
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("transferEditor");
        // 修改, 删除, 借出归还, 借入归还, 设为已还款, 调整余额, 导出 (any list can be exported),
        // 设为周期记账 (incomes, expenses, transfers and loans)
        QTest::addColumn<QList<bool>>("enabled");
        // Each list has 8 states, one for each menu item except the two import items, which
        // check() adds.
        const bool y = true, n = false;
        QTest::newRow("income") << QStringLiteral("奖金") << false << QList<bool>{y, y, n, n, n, y, y, y};
        QTest::newRow("stock trade without its dialog")
            << QStringLiteral("买股") << false << QList<bool>{n, y, n, n, n, y, y, n};
        QTest::newRow("opening") << QStringLiteral("开户") << false << QList<bool>{n, n, n, n, n, n, y, n};
        QTest::newRow("balance change") << QStringLiteral("修改余额") << false
                                        << QList<bool>{n, n, n, n, n, n, y, n};
        QTest::newRow("repayment") << QStringLiteral("借出归还") << true << QList<bool>{n, y, n, n, n, n, y, y};
        QTest::newRow("deposit without its dialog")
            << QStringLiteral("存款业务") << false << QList<bool>{n, y, n, n, n, y, y, y};
        QTest::newRow("deposit") << QStringLiteral("存款业务") << true << QList<bool>{y, y, n, n, n, y, y, y};
    }
    void popupMenu()
    {
        QFETCH(QString, row);
        QFETCH(bool, transferEditor);
        QFETCH(QList<bool>, enabled);
        Ledger f;
        f.record(1, f.wallet, QStringLiteral("奖金"), {"30"}, daysFromNow(0, 8));
        f.batch(f.wallet, 10, "-100", QStringLiteral("买股"), daysFromNow(0, 9),
                f.book.dm().NewId(QStringLiteral("BatchNo")));
        f.batch(f.wallet, 0, "100", QStringLiteral("开户"), daysFromNow(0, 10));
        f.batch(f.wallet, 0, "5", QStringLiteral("修改余额"), daysFromNow(0, 11));
        // A repayment and a deposit with SpeciIDs 41 and 42; the deposit's 42 is the value the
        // transfer editor should receive.
        f.batch(f.wallet, 7, "20", QStringLiteral("借出归还"), daysFromNow(0, 12), 0, 41);
        f.batch(f.bank, 3, "20", QStringLiteral("存款业务"), daysFromNow(0, 13), 0, 42);
        f.open();
        int opened = 0;
        // The editor records the SpeciID it is opened with, so the test can check which transfer
        // 修改 opened.
        if (transferEditor)
            f.feature().setTransferEditor([&opened](int speciId) { opened = speciId; });
        else
            f.feature().setTransferEditor({});
        // No stock editor in any row, so 修改 on a stock trade stays disabled.
        f.feature().setStockEditor({});
        // 最近三天 so that all six of today's rows are listed.
        f.window->runItem(QStringLiteral("最近三天"));
        const int r = f.rowOf(row);
        QVERIFY(r >= 0);

        QMenu *menu = f.window->ledgerMenu();
        // Separators appear as empty captions in the caption list, but have no entry in the state
        // list. The 7 states for 修改 through 导出 are followed by two states that are always enabled,
        // for 导入账单… and 撤销导入…, and then by the state for 设为周期记账, which makes 10.
        auto check = [&] {
            QStringList captions;
            QList<bool> states;
            for (QAction *a : menu->actions()) {
                captions << (a->isSeparator() ? QString() : a->text());
                if (!a->isSeparator())
                    states << a->isEnabled();
            }
            QCOMPARE(captions,
                     (QStringList{QStringLiteral("修改"), QStringLiteral("删除"), QString(), QStringLiteral("借出归还"),
                                  QStringLiteral("借入归还"), QStringLiteral("设为已还款"), QString(),
                                  QStringLiteral("调整余额"), QStringLiteral("导出"), QString(),
                                  QStringLiteral("导入账单…"), QStringLiteral("撤销导入…"), QString(),
                                  QStringLiteral("设为周期记账")}));
            // bill import works on whatever row
            QCOMPARE(states, (enabled.mid(0, 7) + QList<bool>{true, true} + enabled.mid(7)));
        };
        f.rightClick(r);
        QCOMPARE(f.page().currentRow(), r);
        QVERIFY(menu->isVisible());
        check();
        menu->hide();
        // The main window's delete action follows the row under the cursor in the same way as the
        // menu's 删除.
        QCOMPARE(f.action("FinaLogDelAction")->isEnabled(), enabled[1]);

        // A double click arrives as a click and then the double click.
        f.page().setCurrentRow(r == 0 ? 1 : 0);
        QTest::mouseClick(f.view().viewport(), Qt::LeftButton, {}, f.cellCentre(r));
        // A single left click selects the row but does not open the menu.
        QVERIFY(!menu->isVisible());
        QTest::mouseDClick(f.view().viewport(), Qt::LeftButton, {}, f.cellCentre(r));
        QCOMPARE(f.page().currentRow(), r);
        QVERIFY(menu->isVisible());
        check();
        // The first action is 修改. With a transfer editor installed on the deposit row, it must
        // call the editor with SpeciID 42.
        menu->actions().first()->trigger();
        menu->hide();
        if (transferEditor && enabled[0])
            QCOMPARE(opened, 42);
    }

    // 修改 on an expense opens the dialog on it; what is saved comes back in the list.
    void editFromPopup()
    {
        Ledger f;
        f.record(1, f.bank, QStringLiteral("工资"), {"800"}, daysFromNow(0, 8));
        // The expense has lines of 30 and 12.5, 42.5 in all. The income went to the bank, so the
        // wallet stands at 100 − 42.5.
        const int batchNo = f.record(2, f.wallet, QStringLiteral("聚餐"), {"30", "12.5"}, daysFromNow(0, 9));
        f.open();
        const int r = f.rowOf(QStringLiteral("聚餐"));
        f.rightClick(r);
        f.window->ledgerMenu()->actions().first()->trigger();
        f.window->ledgerMenu()->hide();

        ui::TFinaBatchForm *form = f.feature().batchForm();
        // The dialog takes the pane's place; the detail pane stays hidden until the dialog closes.
        QCOMPARE(f.page().dialogHost()->currentDialog(), form);
        QVERIFY(f.page().detailPane()->isHidden());
        QCOMPARE(form->entry().batchNo(), batchNo);
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("支 出 管 理"));
        QCOMPARE(form->nameBox()->currentText(), QStringLiteral("聚餐"));
        // While a batch is edited, its account cannot be changed.
        QVERIFY(!form->accountBox()->isEnabled());
        QCOMPARE(form->totalLabel()->text(), QStringLiteral("42.5 元"));
        QCOMPARE(form->linesGrid()->rowCount(), 2);

        QTableView *lines = form->linesGrid()->view();
        // Column 3 is the amount of the first line. Changing it from 30 to 20 brings the total to
        // 32.5.
        const QModelIndex cell = lines->model()->index(0, 3);
        lines->setCurrentIndex(cell);
        lines->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(lines->indexWidget(cell));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("20"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(form->totalLabel()->text(), QStringLiteral("32.5 元"));
        QCOMPARE(form->linesGrid()->footerText(QStringLiteral("OccurBal")), QStringLiteral("-10.00"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(form->isHidden());
        QVERIFY(!f.page().detailPane()->isHidden());
        QCoreApplication::processEvents();
        QCOMPARE(f.page().currentRow(), r);
        // The expense is stored as a negative amount. The wallet is left with 100 − 32.5 = 67.5.
        QCOMPARE(f.page().current()->occurBal, m("-32.5"));
        QCOMPARE(f.balance(f.wallet), m("67.5"));
    }

    // Both deletes ask first; the restoring one gives the balances back, and either way
    // the list is read again and the end is told.
    void deleting_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        // The wallet starts at 100 + 440 − 40 − 10 = 490. A restoring delete adds back the 40 and
        // gives 530, while the direct delete leaves 490.
        QTest::addColumn<QString>("balance");      // the wallet's, after
        QTest::addColumn<QString>("laterRunning"); // the running balance of the batch after it
        QTest::addColumn<bool>("gone");
        // Answering no keeps the batch, the balances and the list as they were.
        QTest::newRow("删除 from the menu, yes")
            << QStringLiteral("LedgerMenuDelete") << true << DeleteEntry::restoreQuestion() << "530"
            << "530" << true;
        QTest::newRow("删除 from the menu, no")
            << QStringLiteral("LedgerMenuDelete") << false << DeleteEntry::restoreQuestion() << "490"
            << "490" << false;
        QTest::newRow("直接删除, yes") << QStringLiteral("FinaLogDelAction") << true << DeleteEntry::directQuestion()
                                       << "490"
                                       << "490" << true;
    }
    void deleting()
    {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QString, balance);
        QFETCH(QString, laterRunning);
        QFETCH(bool, gone);
        Ledger f;
        f.record(1, f.wallet, QStringLiteral("奖金"), {"440"}, daysFromNow(0, 8));
        // The expense that is deleted, and the later batch whose running balance (CurBal in
        // tFinaBatch) shows whether the restore carries forward.
        const int expense = f.record(2, f.wallet, QStringLiteral("聚餐"), {"40"}, daysFromNow(0, 9));
        const int later = f.record(2, f.wallet, QStringLiteral("打车"), {"10"}, daysFromNow(0, 10));
        QCOMPARE(f.balance(f.wallet), m("490"));
        f.open();
        f.page().setCurrentRow(f.rowOf(QStringLiteral("聚餐")));
        // The dialog editing the batch is let go with it.
        f.action("FinaLogEditAction")->trigger();
        QVERIFY(f.feature().batchForm()->isOpen());
        // Earlier prompts are cleared so that only the delete's prompts are counted, and the
        // single queued answer replies to its question.
        f.prompter.shown.clear();
        f.prompter.answers = {answer};
        // The menu's 删除 is looked up among the menu's children by its object name; the direct
        // delete is a window action.
        QAction *a = action == QStringLiteral("LedgerMenuDelete") ? f.window->ledgerMenu()->findChild<QAction *>(action)
                                                                  : f.action("FinaLogDelAction");
        QVERIFY(a && a->isEnabled());
        a->trigger();

        QCOMPARE(f.prompter.shown.value(0).caption, QStringLiteral("询问"));
        QCOMPARE(f.prompter.shown.value(0).text, question);
        QCOMPARE(f.balance(f.wallet), m(balance.toLatin1().constData()));
        QCOMPARE(
            Money::fromVariant(f.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BatchNo=?"), {later})),
            m(laterRunning.toLatin1().constData()));
        // The batch row plus its detail rows: 2 while the one-line expense remains, and 0 once it
        // is gone.
        const int left
            = f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchNo=?"), {expense}).toInt()
              + f.book.scalar(QStringLiteral("select count(*) from tFinaDetail where BatchNo=?"), {expense}).toInt();
        if (!gone) {
            QCOMPARE(left, 2);
            QCOMPARE(f.prompter.shown.size(), 1);
            QVERIFY(f.feature().batchForm()->isOpen());
            QCOMPARE(f.shownNames().size(), 3);
            return;
        }
        QCOMPARE(left, 0);
        // A confirmed delete shows a second prompt, an information message saying it has finished.
        QCOMPARE(f.prompter.shown.size(), 2);
        QCOMPARE(f.prompter.shown.last().icon, Prompter::Icon::Information);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("删除完毕!"));
        QVERIFY(!f.feature().batchForm()->isOpen());
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("奖金"), QStringLiteral("打车")}));
        // The list is read again and the row number is kept; the deleted batch was on row 1, which
        // now holds 打车.
        QCOMPARE(f.page().current()->batchName, QStringLiteral("打车"));
    }
};

// One executable runs every slot of TestEveryDialog's neighbour TestLedgerPage, with a
// QApplication that the widgets need.
QTEST_MAIN(TestLedgerPage)
#include "tst_ledgerpage.moc"
