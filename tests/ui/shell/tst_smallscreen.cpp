// On the smallest screen the program is made for (1024×600 less a panel) and on a common
// laptop screen (1366×768) the main window lies inside the screen and every page keeps the
// columns its user needs in view; what cannot fit scrolls instead of being cut off. The
// keyboard reaches every page: it starts on the page's list, and Tab walks group bar, page,
// status bar.

#include "ShellFixture.h"

#include "app/Features.h"
#include "core/budget/Budgets.h"
#include "core/data/Sql.h"
#include "ui/budget/BudgetFeature.h"
#include "ui/budget/BudgetProgressView.h"
#include "core/import/BankTemplate.h"
#include "core/import/BillReaders.h"
#include "core/recurring/RecurTemplate.h"
#include "core/reports/FinancialReport.h"
#include "ui/import/TBankTemplateForm.h"
#include "ui/import/TImportForm.h"
#include "ui/ledger/TFinaBalEditForm.h"
#include "ui/recurring/DueListDialog.h"
#include "ui/recurring/RecurTemplateDialog.h"
#include "ui/reports/TFinaReportForm.h"
#include "ui/widgets/DialogsInScreen.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/reports/KindStatisticsTab.h"
#include "ui/reports/QueryFeature.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/shell/TfrmMain.h"
#include "ui/shell/WelcomePage.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"
#include "ui/widgets/ScreenFit.h"
#include "TestValues.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

// The screens' areas less their panels.
void screenTable()
{
    QTest::addColumn<QRect>("available");
    QTest::newRow("1024×600") << QRect(0, 0, 1024, 576);
    QTest::newRow("1366×768") << QRect(0, 24, 1366, 744);
}

// A logged-in window with every feature over a book with two accounts and one expense,
// sized as the program sizes it on the screen.
struct Book : ShellFixture {
    TfrmMain &open(const QRect &available)
    {
        book.dm().LoadDictionaries();
        const int wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()}, Money());
        IncomeExpenseEntry e(book.dm());
        e.OpenNew(BusinessKind::Expense, 0);
        e.finaId = wallet;
        e.SetLineCategory(
            0, book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='午餐'")).toInt());
        e.SetLineAmount(0, m("12345.67"));
        e.Post();
        start();
        const QRect r
            = ui::ScreenFit::fitted(QSize(1200, 760), window->minimumSize(), available, ui::ScreenFit::assumedFrame());
        window->setGeometry(r);
        app::InstallFeatures(*window, book.dm());
        logIn();
        QCoreApplication::processEvents();
        return *window;
    }
};

// The columns of `fields` (all shown ones when empty) that are not wholly in view, or whose
// caption is cut.
QStringList columnsOutOfView(ui::DataGrid *grid, QStringList fields)
{
    QTableView *view = grid->view();
    QHeaderView *header = view->horizontalHeader();
    if (fields.isEmpty())
        for (const ui::GridColumn &c : grid->columns())
            if (c.visible)
                fields << c.field;
    QStringList out;
    for (const QString &field : fields) {
        const int c = grid->columnIndex(field);
        const int left = header->sectionViewportPosition(c);
        const int width = view->columnWidth(c);
        const int caption = header->fontMetrics().horizontalAdvance(grid->columns()[c].caption);
        if (left < 0 || left + width > view->viewport()->width() || caption + 6 > width)
            out << QStringLiteral("%1 at %2+%3 of %4").arg(field).arg(left).arg(width).arg(view->viewport()->width());
    }
    return out;
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void windowFitsTheScreen_data() { screenTable(); }
    void windowFitsTheScreen()
    {
        QFETCH(QRect, available);
        Book b;
        TfrmMain &w = b.open(available);
        QVERIFY(available.contains(w.geometry().marginsAdded(ui::ScreenFit::assumedFrame())));
        // Every page's layout fits in the window, so none is squeezed past its minimum.
        for (int page = TfrmMain::WelcomeIndex; page <= TfrmMain::InfoIndex; ++page) {
            b.clickTab(page);
            QCoreApplication::processEvents();
            const QSize need = w.minimumSizeHint();
            QVERIFY2(need.width() <= w.width() && need.height() <= w.height(),
                     qPrintable(QStringLiteral("page %1 needs %2x%3").arg(page).arg(need.width()).arg(need.height())));
        }
    }

    void columnsInView_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("fields");
        const struct {
            const char *screen;
            QRect available;
        } screens[] = {{"1024×600", QRect(0, 0, 1024, 576)}, {"1366×768", QRect(0, 24, 1366, 744)}};
        for (const auto &s : screens) {
            QTest::addRow("%s ledger list", s.screen)
                << s.available << QStringLiteral("记账")
                << QStringList{QStringLiteral("BusiDate"), QStringLiteral("BatchName"), QStringLiteral("OccurBal"),
                               QStringLiteral("FinaName"), QStringLiteral("CurBal")};
            QTest::addRow("%s monthly statistics", s.screen)
                << s.available << QStringLiteral("月份收支统计") << QStringList();
            QTest::addRow("%s yearly statistics", s.screen)
                << s.available << QStringLiteral("年度收支统计") << QStringList();
        }
    }
    void columnsInView()
    {
        QFETCH(QRect, available);
        QFETCH(QString, page);
        QFETCH(QStringList, fields);
        Book b;
        TfrmMain &w = b.open(available);
        ui::DataGrid *grid = nullptr;
        if (page == QStringLiteral("记账")) {
            b.clickTab(TfrmMain::LedgerIndex);
            grid = ui::LedgerFeature::of(w)->page()->grid();
        } else {
            b.clickTab(TfrmMain::QueryIndex);
            const auto tab = page == QStringLiteral("月份收支统计") ? ui::QueryFeature::MonthStat
                                                                    : ui::QueryFeature::YearStat;
            w.actions().UpdateEnabled();
            w.actions().action(ui::QueryFeature::actionName(tab))->trigger();
            auto *t = w.findChild<ui::KindStatisticsTab *>(
                ui::QueryFeature::actionName(tab).replace(QStringLiteral("Action"), QStringLiteral("Tab")));
            QVERIFY(t);
            grid = t->grid();
        }
        QCoreApplication::processEvents();
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(columnsOutOfView(grid, fields), QStringList());
    }

    // The welcome boxes scroll when the screen is too low for their lines.
    void welcomeBoxesScroll_data() { screenTable(); }
    void welcomeBoxesScroll()
    {
        QFETCH(QRect, available);
        Book b;
        TfrmMain &w = b.open(available);
        b.clickTab(TfrmMain::WelcomeIndex);
        QCoreApplication::processEvents();
        for (const char *name : {"WelcomeIntro", "WelcomeAdvantages"}) {
            auto *box = w.findChild<QTextEdit *>(QString::fromLatin1(name));
            QVERIFY(box && box->isVisible());
            const int text = int(box->document()->size().height());
            const bool fits = text <= box->viewport()->height();
            QVERIFY2(fits || box->verticalScrollBar()->isVisible(), name);
        }
    }

    // After the login and after a change of page the page's main list has the focus; Tab
    // from the group bar enters the page before it reaches the status bar.
    void keyboardStartsOnThePage()
    {
        Book b;
        TfrmMain &w = b.open(QRect(0, 24, 1366, 744));
        QTRY_VERIFY(QApplication::focusWidget());
        QWidget *page = w.subPages(TfrmMain::AccountsIndex)->currentPage();
        QVERIFY2(page->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));

        b.clickTab(TfrmMain::LedgerIndex);
        QTRY_VERIFY(ui::LedgerFeature::of(w)->page()->grid()->view()->hasFocus());
        QCoreApplication::processEvents(); // the page's own focus is given once the change is over

        // From the group bar's last item the next stop is inside the page, and the status
        // bar's pane comes after every field of the page.
        QList<QWidget *> chain;
        for (QWidget *x = w.nextInFocusChain(); x != &w; x = x->nextInFocusChain())
            if (x->isVisible() && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus) && !x->focusProxy())
                chain << x;
        QWidget *help = w.mainStatusBar()->helpPane();
        QWidget *area = w.ledgerArea();
        const qsizetype helpAt = chain.indexOf(help);
        QVERIFY(helpAt >= 0);
        qsizetype lastOfPage = -1;
        qsizetype lastOfBar = -1;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            if (area->isAncestorOf(chain[i]))
                lastOfPage = i;
            if (w.groupBar(TfrmMain::LedgerIndex)->isAncestorOf(chain[i]))
                lastOfBar = i;
        }
        QVERIFY2(lastOfBar >= 0 && lastOfPage > lastOfBar, qPrintable(QStringLiteral("bar %1 page %2 help %3").arg(lastOfBar).arg(lastOfPage).arg(helpAt)));
        QVERIFY2(helpAt > lastOfPage, qPrintable(QStringLiteral("%1 before %2").arg(helpAt).arg(lastOfPage)));
        QVERIFY(area->isAncestorOf(chain.value(lastOfBar + 1)));
    }

    // Every dialog opens inside a 1024×600 screen's area, whatever size it asks for, and
    // its layout fits there, so its buttons are in sight; its tables give way.
    void dialogsFitTheSmallScreen_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *name : {"TImportForm", "TBankTemplateForm", "DueListDialog", "RecurTemplateDialog",
                                 "TFinaBalEditForm", "TFinaReportForm"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dialogsFitTheSmallScreen()
    {
        QFETCH(QString, dialog);
        Book b;
        TfrmMain &w = b.open(QRect(0, 0, 1024, 576));
        const QRect available(0, 0, 1024, 576);
        const int wallet = b.book.scalar(QStringLiteral("select FinaID from dFinaInfo where FinaName='钱包'")).toInt();
        std::unique_ptr<QDialog> d;
        if (dialog == QLatin1String("TImportForm")) {
            const QString file = QStringLiteral(LUMENO_TEST_DATA_DIR "/core/import/data/wechat.csv");
            d = std::make_unique<ui::TImportForm>(b.book.dm(), file, BillReaders::ReadFile(file), &w);
        } else if (dialog == QLatin1String("TBankTemplateForm")) {
            const std::optional<BankTable> table = BankStatement::Table(
                QStringLiteral("交易日期,交易摘要,交易金额,账户余额,对方户名\n2026-01-02,工资,8000.00,9000.00,某某公司\n"));
            QVERIFY(table);
            d = std::make_unique<ui::TBankTemplateForm>(*table, &w);
        } else if (dialog == QLatin1String("DueListDialog")) {
            d = std::make_unique<ui::DueListDialog>(b.book.dm(), QDate::currentDate(), &w);
        } else if (dialog == QLatin1String("RecurTemplateDialog")) {
            RecurTemplate t;
            t.kind = BusinessKind::Expense;
            t.finaId = wallet;
            t.rule = RecurRule::starting(QDate::currentDate(), RecurUnit::Month, 1);
            d = std::make_unique<ui::RecurTemplateDialog>(b.book.dm(), t, &w);
        } else if (dialog == QLatin1String("TFinaBalEditForm")) {
            d = std::make_unique<ui::TFinaBalEditForm>(b.book.dm(), wallet, QStringLiteral("钱包"), QDate::currentDate(),
                                                       &w);
        } else {
            d = std::make_unique<ui::TFinaReportForm>(b.book.dm(), FinancialReport::Kind::Month, w.windowTitle(),
                                                      std::function<QWidget *(QWidget *)>(), &w);
        }
        // As if it had asked for more than the screen has.
        d->resize(1400, 900);
        ui::DialogsInScreen::fit(*d, available);
        // Before it is shown its position is that of its frame.
        QVERIFY2(available.contains(QRect(d->pos(), d->size().grownBy(ui::ScreenFit::assumedFrame()))),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(d->x()).arg(d->y()).arg(d->width()).arg(d->height())));
        const QSize need = d->minimumSizeHint();
        QVERIFY2(need.width() <= d->width() && need.height() <= d->height(),
                 qPrintable(QStringLiteral("needs %1x%2 in %3x%4")
                                .arg(need.width()).arg(need.height()).arg(d->width()).arg(d->height())));
        // Every button lies wholly inside the dialog once its layout has run.
        d->show();
        QCoreApplication::processEvents();
        for (QAbstractButton *button : d->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(d.get()) || qobject_cast<QAbstractScrollArea *>(button->parentWidget()))
                continue;
            const QRect r(button->mapTo(d.get(), QPoint(0, 0)), button->size());
            QVERIFY2(d->rect().contains(r), qPrintable(button->text()));
        }
    }

    // The overview's 本月预算 panel on the small screen: five rows in sight at least, and
    // every column inside the panel, its texts cut with their whole text as a tip.
    void monthBudgetPanelShowsFiveRows()
    {
        Book b;
        const QDate today = QDate::currentDate();
        int n = 0;
        const QSqlDatabase db = b.book.db();
        QSqlQuery q = sql::exec(db, QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemType=2 and "
                                                   "FinaItemLevel=2 and IsDel=0 order by FinaItemID limit 7"));
        while (q.next())
            Budgets::Set(db, QDate(today.year(), today.month(), 1), BusinessKind::Expense, q.value(0).toInt(),
                         m("1234567.89") + Money::fromUnits(++n), false);
        QCOMPARE(n, 7);
        TfrmMain &w = b.open(QRect(0, 0, 1024, 576));
        w.showSubPage(QStringLiteral("账户信息"));
        QCoreApplication::processEvents();
        ui::BudgetProgressView *panel = ui::BudgetFeature::of(w)->monthPanel();
        QVERIFY(panel->isVisible());
        QVERIFY2(panel->viewport()->height() >= 5 * panel->rowHeight(0),
                 qPrintable(QStringLiteral("%1 px for rows of %2").arg(panel->viewport()->height()).arg(panel->rowHeight(0))));
        const QHeaderView *header = panel->horizontalHeader();
        for (int c = 0; c < panel->columnCount(); ++c)
            QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= panel->viewport()->width(),
                     qPrintable(QString::number(c)));
        QCOMPARE(panel->item(0, 1)->toolTip(), panel->item(0, 1)->text());
    }

    // A link below the side bar's fold that takes the focus, by Tab or otherwise, is
    // scrolled into sight; so is a field of a scrolled page.
    void focusedWidgetScrolledIntoView()
    {
        Book b;
        TfrmMain &w = b.open(QRect(0, 0, 1024, 576));
        w.resize(w.minimumSize());
        b.clickTab(TfrmMain::LedgerIndex);
        QCoreApplication::processEvents();
        ui::GroupBar *bar = w.groupBar(TfrmMain::LedgerIndex);
        QList<ui::GroupBarLink *> links;
        for (int g = 0; g < bar->groupCount(); ++g)
            links += bar->items(g);
        ui::GroupBarLink *last = links.last();
        const auto inSight = [bar](QWidget *link) {
            const QRect r(link->mapTo(bar->viewport(), QPoint(0, 0)), link->size());
            return bar->viewport()->rect().contains(r);
        };
        QVERIFY2(!inSight(last), "the window is tall enough for every link: the test shows nothing");
        last->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(inSight(last));
        links.first()->setFocus(Qt::BacktabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(inSight(links.first()));
    }
};

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
