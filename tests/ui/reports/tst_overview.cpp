// The account overview as the login shows it, and the secretary's report window.

#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/ledger/Accounts.h"
#include "ui/reports/AssetOverviewPage.h"
#include "ui/reports/OverviewFeature.h"
#include "ui/reports/TFinaReportForm.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ReportChart.h"
#include "TestValues.h"

#include <QLabel>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::AssetOverviewPage;
using lumeno::ui::TFinaReportForm;

namespace {

using lumeno::test::m;

// The display texts of one column, top to bottom.
QStringList column(ui::DataGrid *grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->displayText(r, col);
    return texts;
}

} // namespace

class TestOverview : public QObject
{
    Q_OBJECT
private slots:
    // The login lands on 账户信息 with the pie, the balances and the three summary rows.
    void loginShowsTheOverview()
    {
        ShellFixture f;
        f.book.dm().LoadDictionaries();
        // Both accounts open on a fixed date; the debt opens at -50.
        Accounts::Save(f.book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("200"), QString()}, Money(),
                       QDate(2026, 1, 1));
        Accounts::Save(f.book.dm(), {0, AccountType::Debt, QStringLiteral("信用卡"), -m("50"), QString()}, Money(),
                       QDate(2026, 1, 1));
        ui::TfrmMain &w = f.start();
        app::InstallFeatures(w, f.book.dm());
        f.logIn();
        QVERIFY(w.loggedIn());
        // After login the accounts page and its account info sub page are the current ones.
        QCOMPARE(w.pages()->currentIndex(), int(ui::TfrmMain::AccountsIndex));
        QCOMPARE(w.subPages(ui::TfrmMain::AccountsIndex)->currentPage(), w.accountInfoPage());

        AssetOverviewPage *page = ui::OverviewFeature::overviewPage(w);
        QVERIFY(page);
        QCOMPARE(page->chart()->title(), QStringLiteral("资产分布"));
        // The pie holds what one has; the credit card's debt is listed beside it.
        QCOMPARE(page->chart()->values(), (QList<double>{200}));
        QVERIFY(page->owedLabel()->isVisibleTo(page));
        QCOMPARE(page->owedLabel()->text(), QStringLiteral("负债/透支：信用卡  -50.00"));
        QCOMPARE(column(page->balanceGrid(), 0),
                 (QStringList{QStringLiteral("现金"), QStringLiteral("    钱包"), QStringLiteral("债务"),
                              QStringLiteral("    信用卡"), QStringLiteral("合计")}));
        // The total is 200 + (-50) = 150.
        QCOMPARE(column(page->balanceGrid(), 1),
                 (QStringList{QStringLiteral("200.00"), QStringLiteral("200.00"), QStringLiteral("-50.00"),
                              QStringLiteral("-50.00"), QStringLiteral("150.00")}));
        QCOMPARE(column(page->summaryGrid(), 3),
                 (QStringList{QStringLiteral("财务日报"), QStringLiteral("财务月报"), QStringLiteral("财务年报")}));

        // The pointer is a hand over the report cells only, and a click opens the report of its row.
        QTableView *view = page->summaryGrid()->view();
        // The centre of row 1's report cell, the 财务月报 row.
        const QPoint reportCell = view->visualRect(view->model()->index(1, 3)).center();
        QTest::mouseMove(view->viewport(), reportCell);
        QCOMPARE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
        QString caption;
        // The report opens modally, so the click would block. The zero-delay shot runs inside the
        // modal loop, records the title and closes the form.
        QTimer::singleShot(0, [&caption] {
            auto *form = qobject_cast<TFinaReportForm *>(QApplication::activeModalWidget());
            if (form) {
                caption = form->windowTitle();
                form->closeButton()->click();
            }
        });
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, reportCell);
        QCOMPARE(caption, QStringLiteral("财务月报"));
        // No report form is left as a child of the window once it is closed.
        QVERIFY(!w.findChild<TFinaReportForm *>());
    }

    // Driven tick by tick: the secretary greets, leaves on the 7th tick, comes back when
    // the report is done; the link sends her away with the parting lines.
    void reportToTheEnd()
    {
        test::TempBook book;
        test::RecordingPrompter prompter;
        TFinaReportForm form(book.dm(), FinancialReport::Kind::Day, QStringLiteral("我的账本"));
        // A fixed clock makes the date lines predictable.
        form.setClock([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("财务日报"));
        QVERIFY(form.secretary() && form.secretary()->isVisible());
        QCOMPARE(form.secretary()->hint(), QStringLiteral("总书记您好！请喝杯茶."));
        QCOMPARE(form.lines().first(),
                 QStringLiteral("尊贵的[我的账本]总书记，我是您最贴心能干的秘书可可，先向您问好！"));
        // Seven ticks send the secretary away. Twenty more finish the report; the leave link stays
        // hidden until then and the timer stops at the end.
        for (int i = 0; i < 7; ++i)
            form.tick();
        QVERIFY(!form.secretary()->isVisible());
        for (int i = 7; i < 27; ++i) {
            QVERIFY(!form.leaveLink()->isVisible());
            form.tick();
        }
        QVERIFY(!form.timer()->isActive());
        QVERIFY(form.leaveLink()->isVisible());
        QVERIFY(form.secretary()->isVisible());
        QCOMPARE(form.secretary()->hint(), QStringLiteral("汇报完毕！"));
        QVERIFY(form.lines().contains(QStringLiteral("很幸运能为您汇报") + form.windowTitle()
                                      + QStringLiteral("。今天是2026年6月15日.")));
        QVERIFY(form.lines().contains(QStringLiteral("   今天还没有记账哦。")));
        QVERIFY(form.lines().contains(QStringLiteral("    公元：2026-06-15 10:00:00于总书记办公室，汇报人：可可。")));

        const int before = form.lines().size();
        // The signal is emitted directly instead of clicking the link. It hides both, adds two
        // lines and ends with the farewell.
        emit form.leaveLink()->linkActivated(QStringLiteral("leave"));
        QVERIFY(!form.leaveLink()->isVisible());
        QVERIFY(!form.secretary()->isVisible());
        QCOMPARE(form.lines().size(), before + 2);
        QCOMPARE(form.lines().last(), QStringLiteral("总书记，bye-bye！"));
    }

    // "知道了" during the countdown ends the report: no further line, no secretary.
    void closingEndsTheReport()
    {
        test::TempBook book;
        test::RecordingPrompter prompter;
        TFinaReportForm form(book.dm(), FinancialReport::Kind::Year, QStringLiteral("账本"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.tick();
        form.tick();
        const QStringList lines = form.lines();
        form.closeButton()->click();
        QVERIFY(!form.isVisible());
        QVERIFY(!form.secretary());
        QVERIFY(!form.timer()->isActive());
        // Time enough for the next step to come, had closing not ended the countdown.
        QTest::qWait(form.timer()->interval() * 2);
        QCOMPARE(form.lines(), lines);
        QVERIFY(!form.secretary());
    }
};

QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
