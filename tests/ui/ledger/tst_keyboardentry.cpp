// The way from the main window to a recorded entry, walked with the keyboard alone.

#include "../KeyDriver.h"
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/ledger/Accounts.h"
#include "ui/accounts/TFinaInfoSelectForm.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GroupBarLink.h"
#include "TestValues.h"

#include <QDateEdit>
#include <QTabBar>
#include <QTableView>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

struct Keyboard : ShellFixture {
    int wallet = 0;

    Keyboard()
    {
        book.dm().LoadDictionaries();
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
    }
    TfrmMain &open()
    {
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        QCoreApplication::processEvents();
        return *window;
    }
    ui::TFinaBatchForm *form() const { return window->findChild<ui::TFinaBatchForm *>(); }
};

QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("none");
}

// Counts the mouse events any widget receives, so that a test can show it used none.
class MouseWatch : public QObject
{
public:
    MouseWatch() { qApp->installEventFilter(this); }
    ~MouseWatch() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: ++count; break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Tab until the focus is on `target`; false when a round of the window does not get there.
bool tabTo(QWidget *target)
{
    for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
        test::pressKey(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

} // namespace

class TestKeyboardEntry : public QObject
{
    Q_OBJECT
private slots:
    // Tab reaches the page tabs, Right changes the page, Enter or Space go into it, and
    // the group bar's items are walked with Down and followed with Enter.
    void pagesAndItemsFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("enter");
        QTest::addColumn<QString>("follow");
        QTest::newRow("enter") << "Return"
                               << "Return";
        QTest::newRow("space") << "Space"
                               << "Space";
    }
    void pagesAndItemsFromTheKeyboard()
    {
        QFETCH(QString, enter);
        QFETCH(QString, follow);
        Keyboard k;
        TfrmMain &w = k.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(tabTo(w.pages()->tabBar()));
        for (int i = 0; i < 5 && w.pages()->currentIndex() != TfrmMain::LedgerIndex; ++i)
            test::drive({QStringLiteral("Right")});
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::LedgerIndex));
        test::drive({enter});
        QCOMPARE(focusName(), QStringLiteral("FinaLogGetAction"));
        test::drive({QStringLiteral("Down"), follow});
        QCoreApplication::processEvents();
        ui::TFinaBatchForm *form = k.form();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->entry().kind(), BusinessKind::Expense);
        // The focus waits in the dialog's first field.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == form->dateEdit() || form->dateEdit()->isAncestorOf(focus), qPrintable(focusName()));
    }

    // Right and Left walk the page tabs with the focus staying on them, however many
    // pages they pass; Down then goes into the shown page's list.
    void arrowsWalkThePageTabs()
    {
        Keyboard k;
        TfrmMain &w = k.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTabBar *tabs = w.pages()->tabBar();
        QVERIFY(tabTo(tabs));
        const int start = w.pages()->currentIndex();
        test::drive(test::keys("Right Right"));
        QCoreApplication::processEvents();
        QCOMPARE(w.pages()->currentIndex(), start + 2);
        QCOMPARE(QApplication::focusWidget(), tabs);
        test::drive(test::keys("Left"));
        QCoreApplication::processEvents();
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::LedgerIndex));
        QCOMPARE(QApplication::focusWidget(), tabs);
        test::drive(test::keys("Down"));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), ui::LedgerFeature::of(w)->page()->grid()->view());
    }

    // The whole way with keys alone: from the ledger page's tabs to the 支出 dialog, the
    // account chosen in the picker, a name typed, the amount typed into the line and the
    // batch posted with Ctrl+Enter from inside the grid.
    void expenseFromTheLedgerPageToThePostedBatch()
    {
        Keyboard k;
        Accounts::Save(k.book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()}, Money());
        TfrmMain &w = k.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        MouseWatch mice;
        QVERIFY(tabTo(w.pages()->tabBar()));
        for (int i = 0; i < 5 && w.pages()->currentIndex() != TfrmMain::LedgerIndex; ++i)
            test::drive({QStringLiteral("Right")});
        test::drive(test::keys("Return Down Return"));
        QCoreApplication::processEvents();
        ui::TFinaBatchForm *form = k.form();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->entry().kind(), BusinessKind::Expense);

        // Out of the date's year, month and day to the account, whose picker opens with F4.
        for (int i = 0; i < 4 && focusName() != QLatin1String("FinaBatchAccount"); ++i)
            test::pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("FinaBatchAccount"));
        test::drive(test::keys("F4"));
        auto *picker = ui::TFinaInfoSelectForm::instance();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(picker));
        test::drive(test::keys("ime:钱包 Return"));
        QVERIFY(!picker->isVisible());
        QTRY_COMPARE(focusName(), QStringLiteral("FinaBatchAccount"));
        test::drive(test::keys("Tab ime:午饭 Tab"));
        QTableView *lines = form->linesGrid()->view();
        QCOMPARE(QApplication::focusWidget(), lines);
        const int amount = form->linesGrid()->columnIndex(QStringLiteral("OccurBal"));
        for (int i = 0; i < 6 && lines->currentIndex().column() != amount; ++i)
            test::pressKey(Qt::Key_Tab);
        QCOMPARE(lines->currentIndex().column(), amount);
        test::drive(test::keys("type:25 Ctrl+Return"));
        QCoreApplication::processEvents();

        QVERIFY(!form->isVisible());
        QCOMPARE(k.prompter.lastText(), QString());
        QCOMPARE(k.book
                     .scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=2 and FinaID=? "
                                            "and BatchName=? and OccurBal=?"),
                             {k.wallet, QStringLiteral("午饭"), m("-25").toVariant()})
                     .toInt(),
                 1);
        QCOMPARE(Money::fromVariant(
                     k.book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {k.wallet})),
                 m("75"));
        QCOMPARE(mice.count, 0);
    }
};

QTEST_MAIN(TestKeyboardEntry)
#include "tst_keyboardentry.moc"
