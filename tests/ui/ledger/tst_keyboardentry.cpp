// The way from the main window to a recorded entry, walked with the keyboard alone.

#include "../KeyDriver.h"
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/ledger/Accounts.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/GroupBarLink.h"

#include <QDateEdit>
#include <QTabBar>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::TfrmMain;

namespace {

Money m(const char *t) { return *Money::parse(QString::fromLatin1(t)); }

struct Keyboard : ShellFixture {
    int wallet = 0;

    Keyboard()
    {
        book.dm().LoadDictionaries();
        wallet = Accounts::Save(book.dm(), {0, 1, QStringLiteral("钱包"), m("100"), QString()}, Money());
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
        QTest::newRow("enter") << "Return" << "Return";
        QTest::newRow("space") << "Space" << "Space";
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
        QCOMPARE(form->entry().kind(), 2);
        // The focus waits in the dialog's first field.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == form->dateEdit() || form->dateEdit()->isAncestorOf(focus), qPrintable(focusName()));
    }
};

QTEST_MAIN(TestKeyboardEntry)
#include "tst_keyboardentry.moc"
