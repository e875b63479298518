/*
 * Tests the login panel of the started main window and the password page reached through
 * DefPwdAction, on the fixture's book whose first-start conversion leaves the initial password
 * hashed. Tests seed dSysCfg through storePassword, storeRecovery or plain SQL, start the window,
 * then drive the password field, the 登录 button and the recovery link with QTest, while
 * RecordingPrompter keeps every box shown and answers input boxes from prompter.inputs. Settings
 * saved on the password page are checked after restart, which drops the window and the recorded
 * boxes and starts again on the same book, because the login works from what it read at start.
 * PasswordStore::hashesComputed is used as a counter to show which steps compute a hash.
 */
#include "ShellFixture.h"

#include "app/StartSequence.h"
#include "core/data/DataFile.h"
#include "core/data/Sql.h"
#include "ui/shell/PasswordPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMetaObject>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::TfrmMain;

namespace {

// The text of the warning each refused press shows; loginCases checks that every box recorded
// carries it.
const QString kWrong = QStringLiteral("您输入的密码不对，请重试！");

// Triggers the action by its name instead of clicking a side-bar item; the page returned is the
// window's own even when the action does not switch to it, as the test without a settings row
// shows.
ui::PasswordPage *openPasswordPage(ShellFixture &f)
{
    f.window->actions().action(QStringLiteral("DefPwdAction"))->trigger();
    return f.window->passwordPage();
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // stored: the password in the book ("<none>" for no settings row); presses: what is
    // in the field at each press of 登录 ("<as shown>" keeps the field as it is).
    void loginCases_data()
    {
        // shownInField is the text expected pre-filled when the login is asked; loggedIn, warnings
        // and closed are the expected state after all presses.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shownInField");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<bool>("closed");
        const QString asShown = QStringLiteral("<as shown>");
        // Only the initial password is pre-filled, so pressing with the field untouched logs in.
        QTest::newRow("initial password pre-filled")
            << QStringLiteral("417395") << QStringLiteral("417395") << QStringList{asShown} << true << 0 << false;
        // "  s3cret\t\r\n" is trimmed to "s3cret" before the check, so the tab and line break do
        // not count.
        QTest::newRow("surrounding blanks trimmed")
            << QStringLiteral("s3cret") << QString() << QStringList{QStringLiteral("  s3cret\t\r\n")} << true << 0
            << false;
        QTest::newRow("letter case matters")
            << QStringLiteral("s3cret") << QString() << QStringList{QStringLiteral("S3cret")} << false << 1 << false;
        QTest::newRow("wrong then right")
            << QStringLiteral("s3cret") << QString() << QStringList{QStringLiteral("x"), QStringLiteral("s3cret")}
            << true << 1 << false;
        // Presses are counted: the first two wrong ones warn (2 warnings), and the third closes
        // the window without a warning even though it is right.
        QTest::newRow("two wrong, third press ends even when right")
            << QStringLiteral("s3cret") << QString()
            << QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("s3cret")} << false << 2 << true;
        // An earlier program saved passwords as typed: typed exactly, such a one still opens.
        QTest::newRow("saved with blanks by an earlier program")
            << QStringLiteral(" pad ") << QString() << QStringList{QStringLiteral(" pad ")} << true << 0 << false;
        // An empty LoginPwd and a missing settings row both start logged in, with no press and no
        // box.
        QTest::newRow("empty password skips the login")
            << QString() << QString() << QStringList() << true << 0 << false;
        QTest::newRow("no settings row skips the login")
            << QStringLiteral("<none>") << QString() << QStringList() << true << 0 << false;
    }
    void loginCases()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shownInField);
        QFETCH(QStringList, presses);
        QFETCH(bool, loggedIn);
        QFETCH(int, warnings);
        QFETCH(bool, closed);
        ShellFixture f;
        if (stored == QStringLiteral("<none>"))
            f.book.exec(QStringLiteral("delete from dSysCfg"));
        else if (stored.isEmpty())
            f.book.exec(QStringLiteral("update dSysCfg set LoginPwd=''"));
        else
            f.storePassword(stored);

        TfrmMain &w = f.start();
        // When the login was skipped the field stays empty, whatever shownInField says.
        QCOMPARE(f.passwordField()->text(), w.loggedIn() ? QString() : shownInField);
        QCOMPARE(f.passwordField()->echoMode(), QLineEdit::Password);
        for (const QString &typed : presses) {
            if (typed == QStringLiteral("<as shown>"))
                QTest::mouseClick(f.loginButton(), Qt::LeftButton);
            else
                f.press(typed);
        }
        QCOMPARE(w.loggedIn(), loggedIn);
        QCOMPARE(f.warnings(), warnings);
        // Every box must be the wrong-password warning, so a press that logs in or closes the
        // window adds none.
        for (const auto &shown : f.prompter.shown)
            QCOMPARE(shown.text, kWrong);
        QCOMPARE(w.isVisible(), !closed);
        // A successful login moves to the accounts page; otherwise the welcome page stays current.
        QCOMPARE(w.pages()->currentIndex(), loggedIn ? int(TfrmMain::AccountsIndex) : int(TfrmMain::WelcomeIndex));
        // isHidden rather than isVisible, because a closed window makes all its children invisible
        // whatever their own state.
        QCOMPARE(w.welcomePage()->loginPanel()->isHidden(), loggedIn);
    }

    void wrongPasswordSelectsTheField()
    {
        ShellFixture f;
        f.storePassword(QStringLiteral("s3cret"));
        f.start();
        f.press(QStringLiteral("nope"));
        // After a refusal the typed text is selected, so the next typing replaces it.
        QCOMPARE(f.passwordField()->selectedText(), QStringLiteral("nope"));
    }

    // The program's own loop: the third press closes the window, the loop ends with 0
    // and the shutdown sequence closes the book.
    void thirdPressEndsTheProgramCleanly()
    {
        ShellFixture f;
        f.storePassword(QStringLiteral("s3cret"));
        TfrmMain &w = f.start();
        // The presses are queued so that they run inside QCoreApplication::exec; the third press
        // closing the only window then ends the loop as it would in the program, and exit(3) makes
        // a window that stayed open fail the comparison with 0 instead of hanging.
        QMetaObject::invokeMethod(
            &w,
            [&] {
                f.press(QStringLiteral("a"));
                f.press(QStringLiteral("b"));
                f.press(QStringLiteral("s3cret"));
                if (w.isVisible())
                    QCoreApplication::exit(3); // never hang on a window that stayed open
            },
            Qt::QueuedConnection);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.loggedIn());
        // The shutdown sequence must close the connection and leave the data file in its Disguised
        // form even though nobody logged in.
        app::RunShutdownSequence(f.book.dm(), f.book.paths());
        QVERIFY(!f.book.dm().IsOpen());
        QCOMPARE(DataFile::formOf(f.book.dataFile()), DataFile::Form::Disguised);
    }

    void noConnectionClosesTheWindow()
    {
        ShellFixture f;
        // With the connection closed before start, the window shuts itself at once and is never
        // logged in.
        f.book.dm().Close();
        TfrmMain &w = f.start();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.loggedIn());
    }

    // The answer is compared exactly: a change of letter case or a leading blank is refused with
    // 答案不正确!. "<cancel>" stands for an input box that returns nothing, after which no second box
    // appears; with recovery off the link is disabled and the test stops there.
    void recovery_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("right answer") << true << QStringLiteral("Alice") << QStringLiteral("您的密码是:s3cret");
        QTest::newRow("letter case") << true << QStringLiteral("alice") << QStringLiteral("答案不正确!");
        QTest::newRow("blank around") << true << QStringLiteral(" Alice") << QStringLiteral("答案不正确!");
        QTest::newRow("cancelled") << true << QStringLiteral("<cancel>") << QString();
        QTest::newRow("recovery off") << false << QStringLiteral("Alice") << QString();
    }
    void recovery()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        ShellFixture f;
        f.storePassword(QStringLiteral("s3cret"));
        f.storeRecovery(QStringLiteral("s3cret"), QStringLiteral("我最爱的人叫什么?"), QStringLiteral("Alice"),
                        enabled);
        TfrmMain &w = f.start();
        QCOMPARE(f.recoverLink()->isEnabled(), enabled);
        QCOMPARE(f.recoverLink()->toolTip(), QStringLiteral("密码遗忘了，点此处查询。"));
        if (!enabled)
            return;

        // Recovering three times neither logs in nor uses up the presses of 登录.
        for (int i = 0; i < 3; ++i) {
            f.prompter.shown.clear();
            // Each click uses up the one prepared input; std::nullopt makes the input box behave
            // as cancelled.
            f.prompter.inputs = {answer == QStringLiteral("<cancel>") ? std::nullopt : std::optional<QString>(answer)};
            QTest::mouseClick(f.recoverLink(), Qt::LeftButton);
            QCOMPARE(f.prompter.shown.first().caption, QStringLiteral("找回密码"));
            // The question box shows the stored question followed by full-width spaces.
            QCOMPARE(f.prompter.shown.first().text, QStringLiteral("我最爱的人叫什么?　　　　"));
            // One box (the question) when cancelled, two when an answer was judged.
            QCOMPARE(f.prompter.shown.size(), text.isEmpty() ? 1 : 2);
            if (!text.isEmpty())
                QCOMPARE(f.prompter.lastText(), text);
        }
        // Three recoveries count as no presses of 登录: the right password still logs in on the next
        // press, where three wrong presses would have closed the window.
        QVERIFY(!w.loggedIn());
        f.press(QStringLiteral("s3cret"));
        QVERIFY(w.loggedIn());
    }

    void passwordPageShowsTheSettings()
    {
        ShellFixture f;
        // Recovery is switched on with a custom question, sealed with the initial password that
        // the book still has.
        f.storeRecovery(PasswordStore::initialPassword(), QStringLiteral("自定义问题?"), QStringLiteral("Alice"));
        TfrmMain &w = f.start();
        f.logIn();
        ui::PasswordPage *page = openPasswordPage(f);
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::BasicsIndex));
        QCOMPARE(w.subPages(TfrmMain::BasicsIndex)->currentPage(), w.subPage(QStringLiteral("登录密码")));
        // The page shows the password in force, masked like the login field, while the answer
        // field stays empty because only a sealed form is stored.
        QCOMPARE(page->passwordEdit()->text(), PasswordStore::initialPassword());
        QCOMPARE(page->passwordEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(page->recoveryCheck()->isChecked());
        QCOMPARE(page->questionBox()->currentText(), QStringLiteral("自定义问题?"));
        QCOMPARE(page->answerEdit()->text(), QString());
        QCOMPARE(page->questionBox()->count(), 3);

        // Off, on, off checks both directions and that the enabled state follows the box, not the
        // start state.
        for (bool on : {false, true, false}) {
            page->recoveryCheck()->setChecked(on);
            QCOMPARE(page->questionBox()->isEnabled(), on);
            QCOMPARE(page->answerEdit()->isEnabled(), on);
        }
    }

    // Without a settings row the action neither switches the inner page (still index 0) nor leaves
    // the accounts page the automatic login opened.
    void passwordPageWithoutSettingsRowStaysShut()
    {
        ShellFixture f;
        f.book.exec(QStringLiteral("delete from dSysCfg"));
        TfrmMain &w = f.start();
        QVERIFY(w.loggedIn());
        openPasswordPage(f);
        QCOMPARE(w.subPages(TfrmMain::BasicsIndex)->currentIndex(), 0);
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::AccountsIndex));
    }

    // What "修改" saves is what the next start asks for.
    void savedPasswordHonouredAtNextStart_data()
    {
        // saved is what 修改 stores, typedNextTime what is pressed after restart, loginAsked whether
        // that start asks for a password at all.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("typedNextTime");
        QTest::addColumn<bool>("loginAsked");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("new password") << QStringLiteral("新密码") << QStringLiteral("新密码") << true << true;
        QTest::newRow("old password refused") << QStringLiteral("新密码") << QStringLiteral("417395") << true << false;
        // Saving an empty password turns the login off: the next start is logged in with no press.
        QTest::newRow("empty switches the login off") << QString() << QString() << false << true;
        QTest::newRow("typed with blanks around, saved without")
            << QStringLiteral("abc") << QStringLiteral(" abc ") << true << true;
    }
    void savedPasswordHonouredAtNextStart()
    {
        QFETCH(QString, saved);
        QFETCH(QString, typedNextTime);
        QFETCH(bool, loginAsked);
        QFETCH(bool, loggedIn);
        ShellFixture f;
        f.start();
        f.logIn();
        ui::PasswordPage *page = openPasswordPage(f);
        page->passwordEdit()->setText(saved);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("密码修改完成! "));
        QCOMPARE(f.prompter.shown.last().caption, QStringLiteral("友情提示"));
        // Login still uses what was read at this start: nothing changes now.
        QCOMPARE(f.window->loginState().password.isEmpty(), false);

        TfrmMain &next = f.restart();
        QCOMPARE(next.loggedIn(), !loginAsked);
        // The field is empty at the next start because the saved password is not the initial one,
        // or because no login is asked.
        QCOMPARE(f.passwordField()->text(), QString()); // no longer the initial password
        if (loginAsked)
            f.press(typedNextTime);
        QCOMPARE(next.loggedIn(), loggedIn);
        // The stored column holds a hash, so it must not contain the plain password; in every row
        // saved.trimmed() equals saved.
        const QString stored = f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString();
        if (!saved.isEmpty())
            QVERIFY(!stored.contains(saved.trimmed()));
    }

    // The login drops blanks at either end of what is typed, so a password with one there
    // is refused with the reason; the password in force stays and still opens the book,
    // and the recovery still reveals it.
    void passwordWithBlankAtEitherEndIsRefused_data()
    {
        // Each row has a blank at one end; the last uses U+3000, the full-width space, which
        // trimming also removes.
        QTest::addColumn<QString>("typed");
        QTest::newRow("leading blank") << QStringLiteral(" abc");
        QTest::newRow("trailing blank") << QStringLiteral("abc ");
        QTest::newRow("trailing tab") << QStringLiteral("abc\t");
        QTest::newRow("ideographic space") << QStringLiteral("　abc");
    }
    void passwordWithBlankAtEitherEndIsRefused()
    {
        QFETCH(QString, typed);
        ShellFixture f;
        f.storeRecovery(PasswordStore::initialPassword(), QStringLiteral("问?"), QStringLiteral("答"));
        f.start();
        f.logIn();
        const QString before = f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString();
        ui::PasswordPage *page = openPasswordPage(f);
        page->passwordEdit()->setText(typed);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // The refusal is a warning with the store's own message, the typed text is selected for
        // retyping, and LoginPwd is left as it was.
        QCOMPARE(f.prompter.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(f.prompter.lastText(), PasswordStore::unacceptablePasswordMessage());
        QCOMPARE(page->passwordEdit()->selectedText(), typed);
        QCOMPARE(f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString(), before);

        // After restart the recovery still reveals the initial password and that password still
        // logs in, so the refused save changed neither.
        f.restart();
        f.prompter.inputs = {QStringLiteral("答")};
        QTest::mouseClick(f.recoverLink(), Qt::LeftButton);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您的密码是:417395"));
        f.press(PasswordStore::initialPassword());
        QVERIFY(f.window->loggedIn());
    }

    // "设置" then, later, "修改": recovery at the next start reveals the password in force.
    void recoverySettingsHonouredAtNextStart()
    {
        ShellFixture f;
        f.start();
        f.logIn();
        ui::PasswordPage *page = openPasswordPage(f);
        // A new book has recovery off, so the check starts cleared.
        QVERIFY(!page->recoveryCheck()->isChecked());
        page->recoveryCheck()->setChecked(true);
        // Index 1 is the question that the later recovery box shows.
        page->questionBox()->setCurrentIndex(1);
        page->answerEdit()->setText(QStringLiteral("小红"));
        QTest::mouseClick(page->setButton(), Qt::LeftButton);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("密码提示设置完成! "));
        // The answer is kept only sealed, so its plain text is not in PwdAnswer.
        QVERIFY(!f.book.scalar(QStringLiteral("select PwdAnswer from dSysCfg"))
                     .toString()
                     .contains(QStringLiteral("小红")));

        f.restart();
        QVERIFY(f.recoverLink()->isEnabled());
        f.prompter.inputs = {QStringLiteral("小红")};
        QTest::mouseClick(f.recoverLink(), Qt::LeftButton);
        QCOMPARE(f.prompter.shown.first().text, QStringLiteral("我最爱的人叫什么?　　　　"));
        // The recovery reveals the password in force at that time, still the initial one.
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您的密码是:417395"));

        f.logIn();
        page = openPasswordPage(f);
        QVERIFY(page->recoveryCheck()->isChecked());
        // A new password saved after the recovery was set; the recovery at the next start reveals
        // it, so saving the password also updates what recovery gives back.
        page->passwordEdit()->setText(QStringLiteral("后来的密码"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);

        f.restart();
        f.prompter.inputs = {QStringLiteral("小红")};
        QTest::mouseClick(f.recoverLink(), Qt::LeftButton);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您的密码是:后来的密码"));

        // Switching recovery off disables the link from the next start on.
        f.press(QStringLiteral("后来的密码"));
        page = openPasswordPage(f);
        page->recoveryCheck()->setChecked(false);
        QTest::mouseClick(page->setButton(), Qt::LeftButton);
        f.restart();
        QVERIFY(!f.recoverLink()->isEnabled());
    }

    // Whether the stored password is still the initial one is kept beside it: showing the
    // login computes no hash (Argon2id takes 64 MiB and a good part of a second); the
    // login's own check still does.
    void startComputesNoHash_data()
    {
        // "<set again>" moves the password from the initial one to s3cret and back, so the flag
        // kept beside it has to be written again for the pre-fill to return.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shownInField");
        QTest::newRow("initial password") << PasswordStore::initialPassword() << PasswordStore::initialPassword();
        QTest::newRow("another password") << QStringLiteral("s3cret") << QString();
        QTest::newRow("the initial one set again") << QStringLiteral("<set again>")
                                                   << PasswordStore::initialPassword();
    }
    void startComputesNoHash()
    {
        QFETCH(QString, password);
        QFETCH(QString, shownInField);
        ShellFixture f;
        if (password == QStringLiteral("<set again>")) {
            PasswordStore::SavePassword(f.book.db(), QStringLiteral("s3cret"), PasswordStore::initialPassword());
            PasswordStore::SavePassword(f.book.db(), PasswordStore::initialPassword(), QStringLiteral("s3cret"));
            password = PasswordStore::initialPassword();
        } else if (password != PasswordStore::initialPassword()) {
            PasswordStore::SavePassword(f.book.db(), password, PasswordStore::initialPassword());
        }
        // Snapshot of the hash counter: start must leave it unchanged, while the press that logs
        // in must raise it.
        const quint64 before = PasswordStore::hashesComputed();
        TfrmMain &w = f.start();
        QCOMPARE(PasswordStore::hashesComputed(), before);
        QCOMPARE(f.passwordField()->text(), shownInField);
        f.press(password);
        QVERIFY(w.loggedIn());
        QVERIFY(PasswordStore::hashesComputed() > before);
    }

    // A book from before the flag learns it at one start, and the starts after it compute
    // no hash.
    void bookWithoutTheFlagLearnsItOnce()
    {
        // A null flag stands for a book from before it; NoteInitialPassword fills it with the same
        // value as LoginPwd, the form storePassword also writes.
        ShellFixture f;
        f.book.exec(QStringLiteral("update dSysCfg set LoginPwdInitial=null"));
        PasswordStore::NoteInitialPassword(f.book.db());
        QCOMPARE(f.book.scalar(QStringLiteral("select LoginPwdInitial from dSysCfg")),
                 f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")));
        const quint64 before = PasswordStore::hashesComputed();
        // A second call, with the flag already set, and the start that follows must compute no
        // hash, yet the initial password is still pre-filled.
        PasswordStore::NoteInitialPassword(f.book.db());
        f.start();
        QCOMPARE(PasswordStore::hashesComputed(), before);
        QCOMPARE(f.passwordField()->text(), PasswordStore::initialPassword());
    }

    // A book whose first start converted its plain password still offers it pre-filled.
    void convertedBookStillOffersTheInitialPassword()
    {
        ShellFixture f;
        // IsHash confirms that the fixture's constructor replaced the plain password with a hash.
        QVERIFY(PasswordStore::IsHash(f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString()));
        TfrmMain &w = f.start();
        QCOMPARE(f.passwordField()->text(), PasswordStore::initialPassword());
        QTest::mouseClick(f.loginButton(), Qt::LeftButton);
        QVERIFY(w.loggedIn());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
