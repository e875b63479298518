/*
 * Tests for the application-wide Enter-key handling that `ButtonKeys::Install()` sets up. The
 * handling is installed once, before any test runs. On an ordinary page, Enter or keypad Enter
 * clicks the focused push or tool button. A check box and Enter with a modifier are left alone. In
 * a `QDialog`, Enter still goes to the default button.
 */
#include "ui/widgets/ButtonKeys.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lumeno::ui;

class TestButtonKeys : public QObject
{
    Q_OBJECT
private slots:
    // Installed once for the whole run, so both tests see the same handling.
    void initTestCase() { ButtonKeys::Install(); }

    // On a page, Enter presses the focused push or tool button; a check box is left to itself.
    void enterPressesAFocusedPageButton()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *add = new QToolButton(&page);
        auto *remove = new QPushButton(QStringLiteral("删除"), &page);
        auto *check = new QCheckBox(QStringLiteral("隐藏"), &page);
        layout->addWidget(add);
        layout->addWidget(remove);
        layout->addWidget(check);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QSignalSpy added(add, &QToolButton::clicked);
        QSignalSpy removed(remove, &QPushButton::clicked);

        add->setFocus();
        QTest::keyClick(add, Qt::Key_Return);
        // `QTRY_COMPARE` waits, so the click may arrive after `keyClick` returns rather than
        // during it.
        QTRY_COMPARE(added.size(), 1);
        remove->setFocus();
        // Keypad Enter arrives as `Key_Enter` with `KeypadModifier` and must count the same as
        // Return.
        QTest::keyClick(remove, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(removed.size(), 1);
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Return);
        // The box would be checked if Enter were treated like Space on it.
        QVERIFY(!check->isChecked());
        // with a modifier Enter means something else
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Return, Qt::ControlModifier);
        // Nothing should happen here, so there is no signal to wait for; a fixed pause gives a
        // late click time to show up before the count is checked.
        QTest::qWait(200);
        QCOMPARE(added.size(), 1);
    }

    // In a dialog window Enter keeps Qt's meaning: the default button, not the focused one.
    void aDialogKeepsItsDefaultButton()
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
        auto *other = new QToolButton(&dialog);
        layout->addWidget(ok);
        layout->addWidget(other);
        ok->setDefault(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QSignalSpy pressed(other, &QToolButton::clicked);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // Acceptance is counted through the default button's click, so `accepted` firing proves
        // Enter reached `ok` even though `other` held focus.
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
        QTRY_COMPARE(accepted.size(), 1);
        QCOMPARE(pressed.size(), 0);
    }
};

QTEST_MAIN(TestButtonKeys)
#include "tst_buttonkeys.moc"
