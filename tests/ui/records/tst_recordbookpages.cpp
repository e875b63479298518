/*
 * Drives the record book pages (contacts, web addresses, plans, diary and topics) through a
 * logged-in main window and checks the results both on screen and in the book's tables.
 * `RecordsFixture` builds the window in a fixed order, and the free helpers read and write grid
 * cells by field name through the grid's model rather than by column number. Tests trigger the
 * window's actions by name, answer questions and file dialogs through the fixture's prompter, and
 * read the stored rows back with SQL. The web password vault is one shared instance, so `cleanup`
 * locks it after every test.
 */
#include "../shell/ShellFixture.h"

#include "core/data/WebPasswordVault.h"
#include "core/reports/GridExport.h"
#include "ui/records/CustInfoPage.h"
#include "ui/records/LogInfoPage.h"
#include "ui/records/PlanInfoPage.h"
#include "ui/records/RecordBookBinding.h"
#include "ui/records/RecordsFeature.h"
#include "ui/records/TLogInfoQueryForm.h"
#include "ui/records/TopicInfoPage.h"
#include "ui/records/WebInfoPage.h"
#include "ui/shell/PasswordPage.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridModel.h"
#include "ui/widgets/SecretClipboard.h"

#include <QAction>
#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::ui;

namespace {

// Adds to the shell fixture the steps every records test repeats. Tests that seed rows or damage
// the key salt do so before `open`, so the login inside `open` already sees their data.
class RecordsFixture : public test::ShellFixture
{
public:
    // The order matters: dictionaries are loaded first, then the shell starts, then the records
    // feature is installed, and only then does the user log in. One event pass at the end lets
    // work posted by the login run before the test continues. Returns the same window the fixture
    // holds.
    TfrmMain &open()
    {
        book.dm().LoadDictionaries();
        start();
        RecordsFeature::Install(*window, book.dm());
        // Login happens here and not in the test. That is why a broken salt set up beforehand is
        // already reported by the time `open` returns.
        logIn();
        deliver();
        return *window;
    }
    // Refreshes the enabled state of every action first, because an action's enabled flag is only
    // brought up to date by `UpdateEnabled`. A disabled action fails the check with its name in
    // the message. After triggering, one event pass lets queued repaints and refills happen.
    void run(const QString &name)
    {
        window->actions().UpdateEnabled();
        QAction *a = window->actions().action(name);
        QVERIFY2(a->isEnabled(), qPrintable(name));
        a->trigger();
        deliver();
    }
    // Uses the same refresh as `run`, so the answer reflects the page as it is now and not as it
    // was after the last update.
    bool enabled(const QString &name) const
    {
        window->actions().UpdateEnabled();
        return window->actions().action(name)->isEnabled();
    }
    // A single `processEvents` pass runs events that are already posted. It does not wait for
    // timers, so timed work still needs `QTRY_*` or `qWait`.
    static void deliver() { QCoreApplication::processEvents(); }
    // Counts the rows of `table` with plain SQL. The name is pasted into the statement as it is,
    // so callers pass only fixed table names.
    int rows(const QString &table) const
    {
        return book.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
};

// Types into a cell as the grid's editor does.
bool edit(DataGrid *grid, int row, const QString &field, const QVariant &value, int role = Qt::EditRole)
{
    // Looks up the column by field name and sets the value through the grid model's `setData`, the
    // same path an editor commit takes. It returns whether the model accepted the value. Passing
    // `Qt::CheckStateRole` sets a check-box column such as `IsDel`.
    return grid->gridModel()->setData(grid->gridModel()->index(row, grid->columnIndex(field)), value, role);
}

// Returns the text the grid itself would paint, for example the mask instead of a sealed password,
// which can differ from the stored value.
QString shown(DataGrid *grid, int row, const QString &field)
{
    return grid->displayText(row, grid->columnIndex(field));
}

// Collects every entry of the combo box in order, so a whole filter list can be compared at once.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

} // namespace

class TestRecordBookPages : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test. The vault is a process-wide instance, so a key left unlocked here
    // would otherwise carry over into the next test.
    void cleanup() { WebPasswordVault::instance().Lock(); }

    // On an empty list, delete and the grid itself are off. The first add fills in the defaults 朋友
    // and 男 and puts the cursor on the type column. A later add copies the current row instead of
    // using the defaults.
    void contactsAddWithDefaultsThenCopyTheCurrentRow()
    {
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("CustInfoAction"));
        CustInfoPage *page = RecordsFeature::custPage(*f.window);
        QVERIFY(page->isVisible());
        QVERIFY(!f.enabled(QStringLiteral("CustInfoDelAction")));
        QVERIFY(!page->grid()->isEnabled());

        f.run(QStringLiteral("CustInfoAddAction"));
        QCOMPARE(f.rows(QStringLiteral("dCustInfo")), 1);
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("CustType")), QStringLiteral("朋友"));
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("Sex")), QStringLiteral("男"));
        QCOMPARE(page->grid()->view()->currentIndex().column(), page->grid()->columnIndex(QStringLiteral("CustType")));
        QVERIFY(f.enabled(QStringLiteral("CustInfoDelAction")));

        QVERIFY(edit(page->grid(), 0, QStringLiteral("CustType"), QStringLiteral("同学")));
        QVERIFY(edit(page->grid(), 0, QStringLiteral("Sex"), QStringLiteral("女")));
        // The first row was edited to 同学/女, so the copy reads the same. The SQL then concatenates
        // both rows as 同学女,同学女, and the saved type becomes the only entry of the pick list.
        f.run(QStringLiteral("CustInfoAddAction"));
        QCOMPARE(f.book.scalar(QStringLiteral("select group_concat(CustType || Sex, ',') from dCustInfo")).toString(),
                 QStringLiteral("同学女,同学女"));
        // the saved type reaches the type column's pick list
        QCOMPARE(page->grid()->columns().at(page->grid()->columnIndex(QStringLiteral("CustType"))).pickNames,
                 QStringList{QStringLiteral("同学")});
    }

    // Two contacts are inserted before `open`, so the list starts with both of them.
    void hiddenContactsLeaveTheListButAreSearched()
    {
        RecordsFixture f;
        const QString insert
            = QStringLiteral("insert into dCustInfo(CustType, CustAlias, CustName, Sex, IsDel) values(?, ?, ?, ?, 0)");
        f.book.exec(insert,
                    {QStringLiteral("同事"), QStringLiteral("老王"), QStringLiteral("王强"), QStringLiteral("男")});
        f.book.exec(insert,
                    {QStringLiteral("朋友"), QStringLiteral("小李"), QStringLiteral("李四"), QStringLiteral("女")});
        f.open();
        f.run(QStringLiteral("CustInfoAction"));
        CustInfoPage *page = RecordsFeature::custPage(*f.window);
        QCOMPARE(page->grid()->rowCount(), 2);
        // The row order is not fixed, so 王强's row is found by name before it is hidden.
        const int wang = shown(page->grid(), 0, QStringLiteral("CustName")) == QStringLiteral("王强") ? 0 : 1;
        QVERIFY(edit(page->grid(), wang, QStringLiteral("IsDel"), Qt::Checked, Qt::CheckStateRole));
        // Refreshing the full list drops the hidden row and leaves only 李四.
        f.run(QStringLiteral("CustInfoAllAction"));
        QCOMPARE(page->grid()->rowCount(), 1);
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("CustName")), QStringLiteral("李四"));

        // an empty search warns and leaves the list
        f.run(QStringLiteral("CustInfoQueryAction"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("请输入查询内容!"));
        QCOMPARE(page->grid()->rowCount(), 1);

        // Choosing a query item also changes the search field's placeholder text to name that
        // item.
        page->queryItem()->setCurrentText(QStringLiteral("称呼/姓名"));
        QCOMPARE(page->searchField()->placeholderText(), QStringLiteral("请输入要查询的称呼/姓名"));
        page->searchField()->setText(QStringLiteral("王"));
        f.run(QStringLiteral("CustInfoQueryAction"));
        QCOMPARE(page->grid()->rowCount(), 1);
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("CustName")), QStringLiteral("王强"));

        // Choosing 隐藏记录 lists the hidden rows at once, without running the query action. Only 王强
        // is hidden.
        page->queryItem()->setCurrentText(QStringLiteral("隐藏记录"));
        QCOMPARE(page->grid()->rowCount(), 1);
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("CustName")), QStringLiteral("王强"));
    }

    // Four rows are inserted, and a range selection of rows 0 to 2 gives three rows, which the
    // question names as [3].
    void severalSelectedContactsAreDeletedAfterOneQuestion()
    {
        RecordsFixture f;
        for (int i = 0; i < 4; ++i)
            f.book.exec(QStringLiteral("insert into dCustInfo(CustType, CustName, IsDel) values('朋友', ?, 0)"), {i});
        f.open();
        f.run(QStringLiteral("CustInfoAction"));
        CustInfoPage *page = RecordsFeature::custPage(*f.window);
        QTableView *view = page->grid()->view();
        view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(2, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Answers are used in order. The first delete is refused and all 4 rows stay; the second
        // is accepted, leaving 4 - 3 = 1 row.
        f.prompter.answers = {false, true};
        f.run(QStringLiteral("CustInfoDelAction"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您确实要删除所有选择的[3]条记录吗?"));
        QCOMPARE(f.rows(QStringLiteral("dCustInfo")), 4);
        // The same three rows are selected again, so the accepted delete acts on exactly the rows
        // the refused one named.
        view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(2, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        f.run(QStringLiteral("CustInfoDelAction"));
        QCOMPARE(f.rows(QStringLiteral("dCustInfo")), 1);
        QCOMPARE(page->grid()->rowCount(), 1);
    }

    // The type filter is rebuilt from the stored types. It keeps its choice while that type still
    // exists and falls back to 显示所有 once it does not.
    void webTypeFilterKeepsItsChoiceWhenRefilled()
    {
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("WebInfoAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        f.run(QStringLiteral("WebInfoAddAction"));
        QCOMPARE(
            f.book.scalar(QStringLiteral("select WebType || '|' || WebName || '|' || WebUrl from dWebInfo")).toString(),
            QStringLiteral("论坛|新网页|http://www."));
        QCOMPARE(page->grid()->view()->currentIndex().column(), page->grid()->columnIndex(QStringLiteral("WebName")));
        f.run(QStringLiteral("WebInfoAddAction"));
        QVERIFY(edit(page->grid(), 1, QStringLiteral("WebType"), QStringLiteral("银行")));
        // The filter is refilled only after saving and one event pass, so before that it would not
        // list 银行.
        page->binding()->save();
        f.deliver();
        QCOMPARE(items(page->typeFilter()),
                 (QStringList{QStringLiteral("显示所有"), QStringLiteral("论坛"), QStringLiteral("银行")}));
        QCOMPARE(page->typeFilter()->currentText(), QStringLiteral("显示所有"));

        page->typeFilter()->setCurrentText(QStringLiteral("银行"));
        QCOMPARE(page->grid()->rowCount(), 1);
        // a new type elsewhere: the filter keeps 银行
        f.book.exec(QStringLiteral("insert into dWebInfo(WebType, WebName) values('邮箱', 'mail')"));
        f.book.dm().LoadWebTypes();
        f.deliver();
        QCOMPARE(page->typeFilter()->currentText(), QStringLiteral("银行"));
        QCOMPARE(page->typeFilter()->count(), 4);
        // the chosen type disappears: back to 显示所有
        QVERIFY(edit(page->grid(), 0, QStringLiteral("WebType"), QStringLiteral("购物")));
        page->binding()->save();
        f.deliver();
        QCOMPARE(page->typeFilter()->currentText(), QStringLiteral("显示所有"));
        QVERIFY(items(page->typeFilter()).contains(QStringLiteral("购物")));

        // search ignores the filter and finds a word of the memo
        f.book.exec(QStringLiteral("update dWebInfo set MyMemo='只在备注里' where WebName='mail'"));
        page->typeFilter()->setCurrentText(QStringLiteral("论坛"));
        // The spaces around 备注 are trimmed. The search finds the mail row through its memo even
        // though the filter is set to 论坛, which that row does not match.
        page->searchField()->setText(QStringLiteral(" 备注 "));
        f.run(QStringLiteral("WebInfoQueryAction"));
        QCOMPARE(page->grid()->rowCount(), 1);
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("WebName")), QStringLiteral("mail"));
    }

    // Passwords are stored sealed and shown as a mask. Only an explicit reveal shows the plain
    // text, and an export never contains it.
    void webPasswordsAreSealedAndShownOnRequest()
    {
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("WebInfoAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        f.run(QStringLiteral("WebInfoAddAction"));
        QVERIFY(edit(page->grid(), 0, QStringLiteral("LoginPwd"), QStringLiteral("p@ss-秘")));
        page->binding()->save();
        // The stored value is checked to be sealed and to contain no part of the typed password.
        const QString stored = f.book.scalar(QStringLiteral("select LoginPwd from dWebInfo")).toString();
        QVERIFY(WebPasswordVault::IsSealed(stored));
        QVERIFY(!stored.contains(QStringLiteral("p@ss")));
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("LoginPwd")), WebInfoPage::maskText());
        // what is typed into the password cell is not shown either
        QTableView *view = page->grid()->view();
        const QModelIndex pwdCell = view->model()->index(0, page->grid()->columnIndex(QStringLiteral("LoginPwd")));
        view->setCurrentIndex(pwdCell);
        // Opening the cell's editor shows that typed characters are hidden. Escape then closes it
        // without committing anything.
        view->edit(pwdCell);
        auto *pwdEditor = qobject_cast<QLineEdit *>(view->indexWidget(pwdCell));
        QVERIFY(pwdEditor);
        QCOMPARE(pwdEditor->echoMode(), QLineEdit::Password);
        QTest::keyClick(pwdEditor, Qt::Key_Escape);
        // an editor left on the mask changes nothing
        QVERIFY(edit(page->grid(), 0, QStringLiteral("LoginPwd"), WebInfoPage::maskText()));
        page->binding()->save();
        QCOMPARE(f.book.scalar(QStringLiteral("select LoginPwd from dWebInfo")).toString(), stored);

        // Reveal and hide again: the same row shows the plain text and then the mask.
        page->TogglePassword();
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("LoginPwd")), QStringLiteral("p@ss-秘"));
        page->TogglePassword();
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("LoginPwd")), WebInfoPage::maskText());

        // the export writes what the grid shows, the mask
        QTemporaryDir dir;
        f.prompter.fileNames = {dir.filePath(QStringLiteral("sites"))};
        // The prompter is asked for the CSV type as `Csv - 1`, and `sites` is given without a
        // suffix; the export is expected to write `sites.csv`.
        f.prompter.fileTypes = {GridExport::Csv - 1};
        QTest::mouseClick(page->exportButton(), Qt::LeftButton);
        QCOMPARE(f.prompter.suggestedName, QStringLiteral("网址录"));
        QFile csv(dir.filePath(QStringLiteral("sites.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains(WebInfoPage::maskText()));
        QVERIFY(!text.contains(QStringLiteral("p@ss")));
    }

    // A revealed password copied with the copy key leaves the clipboard after the delay,
    // unless something else was copied since; an export writes the mask even for the
    // revealed row.
    void revealedPasswordLeavesTheClipboardAndNeverAnExport_data()
    {
        QTest::addColumn<bool>("copiedSince");
        QTest::newRow("still on the clipboard") << false;
        QTest::newRow("something else copied since") << true;
    }
    // The secret clipboard's default delay is 30000 ms. It is cut to 300 ms so the clearing can be
    // seen within the test.
    void revealedPasswordLeavesTheClipboardAndNeverAnExport()
    {
        QFETCH(bool, copiedSince);
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("WebInfoAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        QCOMPARE(page->secretClipboard()->delay(), std::chrono::milliseconds(30000));
        page->secretClipboard()->setDelay(std::chrono::milliseconds(300));
        f.run(QStringLiteral("WebInfoAddAction"));
        QVERIFY(edit(page->grid(), 0, QStringLiteral("LoginPwd"), QStringLiteral("p@ss-秘")));
        page->binding()->save();
        QTableView *view = page->grid()->view();
        // The password cell is made current, so the copy key copies the revealed password rather
        // than another column.
        view->setCurrentIndex(view->model()->index(0, page->grid()->columnIndex(QStringLiteral("LoginPwd"))));
        page->TogglePassword();
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("LoginPwd")), QStringLiteral("p@ss-秘"));

        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("p@ss-秘"));
        if (copiedSince)
            clipboard->setText(QStringLiteral("mine"));
        // After 100 ms the 300 ms delay has not run out, so the clipboard still holds either the
        // password or the later copy.
        QTest::qWait(100);
        QCOMPARE(clipboard->text(), copiedSince ? QStringLiteral("mine") : QStringLiteral("p@ss-秘"));
        // Once the delay passes, the clipboard is cleared only if it still holds the password. A
        // text copied in the meantime, here "mine", is left alone.
        QTRY_VERIFY_WITH_TIMEOUT(!page->secretClipboard()->holdsSecret(), 5000);
        QCOMPARE(clipboard->text(), copiedSince ? QStringLiteral("mine") : QString());

        QTemporaryDir dir;
        f.prompter.fileNames = {dir.filePath(QStringLiteral("sites"))};
        f.prompter.fileTypes = {GridExport::Csv - 1};
        QTest::mouseClick(page->exportButton(), Qt::LeftButton);
        QFile csv(dir.filePath(QStringLiteral("sites.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains(WebInfoPage::maskText()));
        QVERIFY(!text.contains(QStringLiteral("p@ss")));
        // The row is still revealed after the export, yet the file holds only the mask.
        QCOMPARE(page->revealedRow(), 0);
    }

    // A key that could not be made at login: the user is told, the passwords show as locked
    // (not as empty or as ordinary masks), and the login password cannot be changed, so
    // that nothing sealed is lost.
    void lockedWebPasswordsAreToldAndKept()
    {
        // A password is sealed with the initial login password's key before `open`. The vault is
        // then locked again so the login has to derive the key itself.
        RecordsFixture f;
        WebPasswordVault &vault = WebPasswordVault::instance();
        vault.Unlock(f.book.db(), PasswordStore::initialPassword());
        f.book.exec(QStringLiteral("insert into dWebInfo(WebType, WebName, WebUrl, LoginPwd) values('论坛', '站', "
                                   "'http://a.test', ?)"),
                    {vault.Seal(QStringLiteral("p@ss-秘"))});
        vault.Lock();
        const QString salt = f.book.scalar(QStringLiteral("select WebKeySalt from dSysCfg")).toString();
        // Dropping the salt's last four characters leaves a salt from which the key cannot be
        // made. The sealed row and the login password are read back so they can be compared later.
        f.book.exec(QStringLiteral("update dSysCfg set WebKeySalt=?"), {salt.left(salt.size() - 4)});
        const QString sealed = f.book.scalar(QStringLiteral("select LoginPwd from dWebInfo")).toString();
        const QString loginPwd = f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString();

        f.open();
        QVERIFY(f.window->loggedIn());
        // The failed unlock is reported once, while logging in, and the login itself still
        // succeeds.
        QCOMPARE(f.warnings(), 1);
        QCOMPARE(f.prompter.lastText(),
                 WebPasswordVault::unlockFailedMessage(QStringLiteral("网址录的密钥数据已损坏")));

        f.run(QStringLiteral("WebInfoAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        // A locked row shows the locked text. Trying to reveal it changes nothing and raises a
        // second warning.
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("LoginPwd")), WebInfoPage::lockedText());
        page->TogglePassword();
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("LoginPwd")), WebInfoPage::lockedText());
        QCOMPARE(f.warnings(), 2);

        // Changing the login password is refused with a third warning. Both the login password and
        // the sealed row stay exactly as they were, so the sealed value can still be opened later.
        f.window->actions().action(QStringLiteral("DefPwdAction"))->trigger();
        PasswordPage *pwdPage = f.window->passwordPage();
        pwdPage->passwordEdit()->setText(QStringLiteral("新密码"));
        QTest::mouseClick(pwdPage->saveButton(), Qt::LeftButton);
        QCOMPARE(f.warnings(), 3);
        QCOMPARE(f.prompter.lastText(), vault.ChangeRefusal(f.book.db()));
        QVERIFY(f.prompter.lastText().contains(QStringLiteral("暂不能修改")));
        QCOMPARE(f.book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString(), loginPwd);
        QCOMPARE(f.book.scalar(QStringLiteral("select LoginPwd from dWebInfo")).toString(), sealed);

        // the repaired salt gives every password back
        f.book.exec(QStringLiteral("update dSysCfg set WebKeySalt=?"), {salt});
        vault.Unlock(f.book.db(), PasswordStore::initialPassword());
        QCOMPARE(vault.Open(sealed).value_or(QString()), QStringLiteral("p@ss-秘"));
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no scheme") << QStringLiteral("www.example.test") << QStringLiteral("http://www.example.test")
                                   << QString();
        QTest::newRow("https") << QStringLiteral("https://example.test/x") << QStringLiteral("https://example.test/x")
                               << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString()
                              << QStringLiteral("只能打开http或https网址，不能打开\"file:\"开头的地址。");
        QTest::newRow("empty does nothing") << QString() << QString() << QString();
    }

    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QFETCH(QString, warning);
        RecordsFixture f;
        f.book.exec(QStringLiteral("insert into dWebInfo(WebType, WebName, WebUrl) values('论坛', '站', ?)"),
                    {address});
        f.open();
        f.run(QStringLiteral("WebInfoAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        QStringList handed;
        // The opener is replaced so clicking records the address instead of starting a browser.
        // Returning true reports that a browser took the address.
        page->setUrlOpener([&](const QUrl &url) {
            handed.append(url.toString());
            return true;
        });
        QTableView *view = page->grid()->view();
        const QModelIndex link = view->model()->index(0, page->grid()->columnIndex(QStringLiteral("OpenUrl")));
        QCOMPARE(link.data().toString(), QStringLiteral("打开"));
        // Clicks the centre of the 打开 link cell, the same way a user opens the address.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(link).center());
        QCOMPARE(handed, opened.isEmpty() ? QStringList() : QStringList{opened});
        // The prompter's last text is compared only when a warning was counted, so rows that
        // expect no warning compare two empty strings.
        QCOMPARE(f.warnings() > 0 ? f.prompter.lastText() : QString(), warning);
    }

    // Without a browser to take the address the user is told so.
    void anAddressNoBrowserTakesIsSaid()
    {
        RecordsFixture f;
        f.book.exec(QStringLiteral("insert into dWebInfo(WebType, WebName, WebUrl) values('论坛', '站', ?)"),
                    {QStringLiteral("https://example.test/")});
        f.open();
        f.run(QStringLiteral("WebInfoAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        // An opener that returns false stands for a system with no browser. The warning then names
        // the address it could not open.
        page->setUrlOpener([](const QUrl &) { return false; });
        QTableView *view = page->grid()->view();
        const QModelIndex link = view->model()->index(0, page->grid()->columnIndex(QStringLiteral("OpenUrl")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(link).center());
        QCOMPARE(f.warnings(), 1);
        QCOMPARE(f.prompter.lastText(),
                 QStringLiteral("无法打开网址\"https://example.test/\"：系统中没有可用的网页浏览器。"));
    }

    // Enter in the 网址 cell takes the address, as in every other cell, instead of starting
    // a second line; what is kept has no line break. The move to the next cell waits for the
    // editor's own commit, so no editor is committed to the view after it was closed.
    void enterInTheAddressCellTakesIt()
    {
        // Qt prints this warning when an editor is committed to a view that has already closed it.
        // Turning it into a failure checks the ordering described above.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("WebInfoAction"));
        f.run(QStringLiteral("WebInfoAddAction"));
        WebInfoPage *page = RecordsFeature::webPage(*f.window);
        QTableView *view = page->grid()->view();
        const QModelIndex cell = view->model()->index(0, page->grid()->columnIndex(QStringLiteral("WebUrl")));
        view->setFocus();
        view->setCurrentIndex(cell);
        view->edit(cell);
        QWidget *editor = view->indexWidget(cell);
        QVERIFY(editor);
        // The address cell's editor is a one-line edit, not a multi-line text edit, so Return ends
        // the edit instead of starting a new line.
        QVERIFY(!qobject_cast<QPlainTextEdit *>(editor));
        auto *line = qobject_cast<QLineEdit *>(editor);
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("https://bank.test/"));
        QTest::keyClick(line, Qt::Key_Return);
        // Closing the editor and moving to the next cell happen after the key event has been
        // handled, so both checks wait and retry.
        QTRY_VERIFY(!view->indexWidget(cell));
        QTRY_VERIFY(view->currentIndex().column() > cell.column());
        QCOMPARE(view->model()->index(0, cell.column()).data(Qt::EditRole).toString(),
                 QStringLiteral("https://bank.test/"));
        // The edit is in the model only until the book is saved. After `Save` the table holds the
        // typed address.
        page->book().Save();
        QCOMPARE(f.book.scalar(QStringLiteral("select WebUrl from dWebInfo")).toString(),
                 QStringLiteral("https://bank.test/"));
    }

    // The status filter starts on 进行中. Colours follow the status at once, while the row list
    // changes only when the filter is applied again.
    void plansAreColouredAndFilteredByStatus()
    {
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("PlanInfoAction"));
        PlanInfoPage *page = RecordsFeature::planPage(*f.window);
        QCOMPARE(page->statusFilter()->currentText(), QStringLiteral("进行中"));
        f.run(QStringLiteral("PlanInfoAddAction"));
        QCOMPARE(page->grid()->rowCount(), 1);
        const QModelIndex name
            = page->grid()->gridModel()->index(0, page->grid()->columnIndex(QStringLiteral("PlanName")));
        // The pink background marks an open plan. The end date is whatever `planEnd` gives for
        // today.
        QCOMPARE(name.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 217, 236));
        QCOMPARE(shown(page->grid(), 0, QStringLiteral("EndDate")),
                 PlanInfoBook::planEnd(QDate::currentDate()).toString(Qt::ISODate));

        // finished: the row stays until the list is read again
        QVERIFY(edit(page->grid(), 0, QStringLiteral("Status"), QStringLiteral("已完成")));
        QCOMPARE(name.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 240));
        QCOMPARE(page->grid()->rowCount(), 1);
        // Switching to 显示所有 and back re-reads the list under 进行中, which now drops the finished
        // plan. With no rows left, delete turns off.
        page->statusFilter()->setCurrentText(QStringLiteral("显示所有"));
        page->statusFilter()->setCurrentText(QStringLiteral("进行中"));
        QCOMPARE(page->grid()->rowCount(), 0);
        QVERIFY(!f.enabled(QStringLiteral("PlanInfoDelAction")));
        page->statusFilter()->setCurrentText(QStringLiteral("已完成"));
        QCOMPARE(page->grid()->rowCount(), 1);
        QCOMPARE(f.book.scalar(QStringLiteral("select Status from dPlanInfo")).toString(), QStringLiteral("已完成"));
    }

    void diaryPeriodsTitlesAndTheEmptyEntryRule()
    {
        RecordsFixture f;
        f.open();
        // the page as made on Christmas Eve 2025
        LogInfoPage page(f.book.dm(), f.window->actions(), nullptr, QDate(2025, 12, 24));
        page.show();
        page.OpenDiaryEntry();
        QCOMPARE(page.title()->text(), QStringLiteral("今天日记 2025-12-24 星期三"));
        QCOMPARE(page.yearBox(1)->currentText(), QStringLiteral("2025年"));
        // 2025 has 52 weeks here, and the current week, week 52, is row 51 because rows count from
        // 0.
        QCOMPARE(page.weekList()->count(), 52);
        QCOMPARE(page.weekList()->currentRow(), 51);
        auto stored = [&] { return f.rows(QStringLiteral("tLogInfo")); };

        // week 1 of 2026 begins in December
        page.chooseKind(2);
        QCOMPARE(page.title()->text(), QStringLiteral("本周周记 2025年 第52周:12.22-12.28"));
        // In 2026, row 0 is week 1, which runs from 12.29 to 1.4. It is titled 下周 because it
        // follows the week of the page's date.
        page.yearBox(2)->setCurrentText(QStringLiteral("2026年"));
        page.weekList()->setCurrentRow(0);
        QCOMPARE(page.title()->text(), QStringLiteral("下周周记 2026年 第1 周:12.29-1.4"));
        // Merely moving to a week stores nothing; only an entry with text is saved.
        QCOMPARE(stored(), 0);
        page.factText()->setPlainText(QStringLiteral("新年计划"));
        // Leaving the week with text in it saves it as LogType 2, dated on the week's first day,
        // 2025-12-29.
        page.chooseKind(3);
        QCOMPARE(page.title()->text(), QStringLiteral("本月月记 2025年12月"));
        QCOMPARE(f.book.scalar(QStringLiteral("select LogType || ' ' || LogDate || ' ' || LogText2 from tLogInfo"))
                     .toString(),
                 QStringLiteral("2 2025-12-29 00:00:00 新年计划"));
        // Month rows count from 0, so row 10 is November, titled 上月, and row 9 is October, titled
        // 历史. Moving between months adds no rows.
        page.monthList()->setCurrentRow(10);
        QCOMPARE(page.title()->text(), QStringLiteral("上月月记 2025年11月"));
        page.monthList()->setCurrentRow(9);
        QCOMPARE(page.title()->text(), QStringLiteral("历史月记 2025年10月"));
        QCOMPARE(stored(), 1);

        // an impossible day warns and keeps the open entry
        page.chooseKind(1);
        // Index 10 of the month box is November, and the day stays 24, which gives 2025-11-24, a
        // Monday.
        page.monthBox()->setCurrentIndex(10);
        QCOMPARE(page.title()->text(), QStringLiteral("历史日记 2025-11-24 星期一"));
        page.planText()->setPlainText(QStringLiteral("买菜"));
        // Row 30 is day 31. November has only 30 days, so a warning names the month and the open
        // entry and its unsaved text are kept.
        page.dayList()->setCurrentRow(30);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("2025年11月没有31日，请重新选择日期。"));
        QCOMPARE(page.title()->text(), QStringLiteral("历史日记 2025-11-24 星期一"));
        QCOMPARE(page.planText()->toPlainText(), QStringLiteral("买菜"));
        QCOMPARE(stored(), 1);
        // Moving to day 1 saves the 买菜 entry of the 24th, so the book now holds 2 entries.
        page.dayList()->setCurrentRow(0);
        QCOMPARE(page.title()->text(), QStringLiteral("历史日记 2025-11-01 星期六"));
        QCOMPARE(stored(), 2);

        // clearing both texts of a stored entry removes it
        page.chooseKind(2);
        QCOMPARE(page.factText()->toPlainText(), QStringLiteral("新年计划"));
        page.factText()->clear();
        page.chooseKind(4);
        QCOMPARE(page.title()->text(), QStringLiteral("今年年记 2025年"));
        QCOMPARE(stored(), 1);

        // search mode: results in the tool window, the title follows the chosen result
        page.chooseKind(5);
        page.searchField()->setText(QStringLiteral("买"));
        page.SearchDiary();
        f.deliver();
        QVERIFY(page.searchWindow()->isVisible());
        QCOMPARE(page.searchWindow()->grid()->rowCount(), 1);
        page.ShowSearchTitle();
        QCOMPARE(page.title()->text(), QStringLiteral("日记 2025-11-24"));
        QCOMPARE(page.planText()->toPlainText(), QStringLiteral("买菜"));
        page.chooseKind(1);
        QVERIFY(page.searchWindow()->isHidden());
    }

    // The text box is enabled only while a topic exists, so it starts off and turns off again
    // after the last topic is deleted.
    void topicTextIsOffWhenNoTopicIsLeft()
    {
        RecordsFixture f;
        f.open();
        f.run(QStringLiteral("TopicInfoAction"));
        TopicInfoPage *page = RecordsFeature::topicPage(*f.window);
        QVERIFY(!page->text()->isEnabled());
        f.run(QStringLiteral("TopicInfoAddAction"));
        QCOMPARE(f.book.scalar(QStringLiteral("select TopicType || '|' || TopicName from dTopicInfo")).toString(),
                 QStringLiteral("会议记录|新专题"));
        QVERIFY(page->text()->isEnabled());
        page->text()->setPlainText(QStringLiteral("预算讨论"));
        page->binding()->save();
        f.deliver();
        // After saving and one event pass, the type filter lists the new topic's type 会议记录 after
        // 显示所有.
        QCOMPARE(items(page->typeFilter()), (QStringList{QStringLiteral("显示所有"), QStringLiteral("会议记录")}));
        page->searchField()->setText(QStringLiteral("预算"));
        f.run(QStringLiteral("TopicInfoQueryAction"));
        QCOMPARE(page->grid()->rowCount(), 1);
        // One yes answer for the single-row delete question. Deleting the only topic also disables
        // the grid.
        f.prompter.answers = {true};
        f.run(QStringLiteral("TopicInfoDelAction"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您确实要删除此条记录吗?"));
        QCOMPARE(f.rows(QStringLiteral("dTopicInfo")), 0);
        QVERIFY(!page->text()->isEnabled());
        QVERIFY(!page->grid()->isEnabled());
    }
};

QTEST_MAIN(TestRecordBookPages)
#include "tst_recordbookpages.moc"
