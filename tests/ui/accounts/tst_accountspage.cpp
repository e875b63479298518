/*
 * Drives the accounts page of the main window through its toolbar actions and the account dialog,
 * then checks both the widgets and the rows the book database holds afterwards. Each test builds
 * its own FeatureFixture, opens the window and picks an account type with a FinaType action. It
 * then works through f.form(), the one dialog object reused for adding and editing, whose
 * parentWidget the tests follow across pages. Balances are stored as integers ten thousand times
 * the typed amount, so "100" becomes 1000000 and "5.125" becomes 51250. Prompts are answered ahead
 * of time through f.prompter.answers, and page contents are compared only after f.deliver().
 */
#include "../FeatureFixture.h"
#include "../KeyDriver.h"

#include "core/data/Notifier.h"
#include "ui/shell/PageControl.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace lumeno;
using lumeno::test::FeatureFixture;
using lumeno::ui::TfrmMain;

namespace {

// Finds the dialog's name combo by object name; findChild returns null when no child has that
// name.
QComboBox *nameBox(ui::TFinaInfoEditForm *form)
{
    return form->findChild<QComboBox *>(QStringLiteral("FinaName"));
}

// Reaches through the MoneyEdit to its inner QLineEdit, because key clicks and text comparisons
// need the line edit itself rather than the composite widget.
QLineEdit *balanceText(ui::TFinaInfoEditForm *form)
{
    return form->findChild<ui::MoneyEdit *>(QStringLiteral("CurBal"))->lineEdit();
}

// Types into the dialog as the user does and presses "确定".
void fillAndConfirm(ui::TFinaInfoEditForm *form, const QString &name, const QString &balance)
{
    // setEditText sets the combo's edit text without choosing an item, so a name that is not in
    // the preset list is taken exactly as typed.
    nameBox(form)->setEditText(name);
    QLineEdit *money = balanceText(form);
    // Selecting all first makes the typed keys replace the current balance rather than append to
    // it, which matters in the edit steps where the field already shows "100.000".
    money->selectAll();
    QTest::keyClicks(money, balance);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("FinaInfoOk")), Qt::LeftButton);
}

void click(TfrmMain &w, const QString &buttonName)
{
    // UpdateEnabled runs first so the button's enabled state matches the current page and
    // selection before it is checked; QVERIFY2 records a failure and returns from this helper
    // only, not from the calling test.
    w.actions().UpdateEnabled();
    auto *button = w.findChild<QToolButton *>(buttonName);
    QVERIFY2(button && button->isEnabled(), qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Test slots run in declaration order, each on a fresh FeatureFixture, and every *_data slot feeds
// its rows to the slot of the same name.
class TestAccountsPage : public QObject
{
    Q_OBJECT
private slots:
    // Adding "钱包" with 100, editing it to 80, renaming it and deleting it, through the page.
    void addEditRenameDelete()
    {
        FeatureFixture f;
        TfrmMain &w = f.open();
        ui::AccountsPage *page = f.accounts();
        // Before any account type is chosen, adding is not offered.
        QVERIFY(!f.enabled(QStringLiteral("FinaInfoAddAction")));

        // Choosing the cash type switches the main stack to the accounts page and sets the list
        // label; only add is enabled because no row is selected yet.
        f.run(QStringLiteral("FinaTypeMoneyAction"));
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::AccountsIndex));
        QCOMPARE(w.subPages(TfrmMain::AccountsIndex)->currentPage(), w.accountsPage());
        QCOMPARE(page->listLabel()->text(), QStringLiteral("账户管理-->现金"));
        QVERIFY(f.enabled(QStringLiteral("FinaInfoAddAction")));
        QVERIFY(!f.enabled(QStringLiteral("FinaInfoEditAction")));
        QVERIFY(!f.enabled(QStringLiteral("FinaInfoDelAction")));

        click(w, QStringLiteral("FinaInfoAddActionButton"));
        ui::TFinaInfoEditForm *form = f.form();
        QVERIFY(form->isVisible());
        // The dialog is embedded in the accounts page as a child widget, not shown as a separate
        // top-level window.
        QCOMPARE(form->parentWidget(), page);
        // The type radio is preset from the page the dialog was opened on, FinaType1 for cash.
        QVERIFY(form->findChild<QRadioButton *>(QStringLiteral("FinaType1"))->isChecked());
        fillAndConfirm(form, QStringLiteral("钱包"), QStringLiteral("100"));
        QVERIFY(!form->isVisible());
        // The new account is found by name, and its FinaID keys every later query in this test.
        const int id = f.book.scalar(QStringLiteral("select FinaID from dFinaInfo where FinaName='钱包'")).toInt();
        QVERIFY(id > 0);
        // Stored scaled by ten thousand: 100 × 10000 = 1000000.
        QCOMPARE(f.book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {id}).toLongLong(),
                 1000000);
        // Opening an account also writes one "开户" batch whose occurred and current amounts both
        // equal the opening balance.
        QCOMPARE(f.book
                     .scalar(QStringLiteral("select BatchName || '/' || OccurBal || '/' || CurBal || '/' || "
                                            "substr(BusiDate, 1, 10) from tFinaBatch where FinaID=?"),
                             {id})
                     .toString(),
                 QStringLiteral("开户/1000000/1000000/2009-01-01"));
        // It also writes exactly one balance row with BeginBal set and EndBal still null.
        QCOMPARE(f.book
                     .scalar(QStringLiteral("select count(*) from tFinaBal where FinaID=? and BeginBal=1000000 "
                                            "and EndBal is null"),
                             {id})
                     .toInt(),
                 1);

        f.deliver();
        // The footer shows the balance with two decimals, while the total label wraps the sum in
        // "合计: " and "元".
        QCOMPARE(page->rowCount(), 1);
        QCOMPARE(page->grid()->displayText(0, 0), QStringLiteral("钱包"));
        QCOMPARE(page->grid()->footerText(QStringLiteral("CurBal")), QStringLiteral("100.00"));
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("合计: 100.00元"));
        QVERIFY(f.enabled(QStringLiteral("FinaInfoEditAction")));
        QVERIFY(f.enabled(QStringLiteral("FinaInfoDelAction")));

        // The balance edited to 80: a "修改余额" batch of -20.
        click(w, QStringLiteral("FinaInfoEditActionButton"));
        // Editing reopens the same form object filled from the selected row; its balance field
        // shows three decimals.
        QVERIFY(form->isVisible());
        QCOMPARE(nameBox(form)->currentText(), QStringLiteral("钱包"));
        QCOMPARE(balanceText(form)->text(), QStringLiteral("100.000"));
        // IsUpdate is cleared first so the check below proves that this edit sets it again.
        f.book.exec(QStringLiteral("update dFinaInfo set IsUpdate=0"));
        fillAndConfirm(form, QStringLiteral("钱包"), QStringLiteral("80"));
        // Changing 100 to 80 records the difference, 800000 − 1000000 = −200000, as a "修改余额" batch
        // that carries the new balance.
        QCOMPARE(f.book
                     .scalar(QStringLiteral("select OccurBal || '/' || CurBal from tFinaBatch where FinaID=? "
                                            "and BatchName='修改余额'"),
                             {id})
                     .toString(),
                 QStringLiteral("-200000/800000"));
        QCOMPARE(f.book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {id}).toInt(), 1);
        f.deliver();
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("合计: 80.00元"));

        // Only the name: no batch, but the account counts as changed.
        f.book.exec(QStringLiteral("update dFinaInfo set IsUpdate=0"));
        // The balance field still holds 80 here, so only the name differs from what is stored.
        click(w, QStringLiteral("FinaInfoEditActionButton"));
        nameBox(form)->setEditText(QStringLiteral("零钱包"));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("FinaInfoOk")), Qt::LeftButton);
        // The count stays at two, the opening batch and the balance change, so a rename alone adds
        // no batch.
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaID=?"), {id}).toInt(), 2);
        QCOMPARE(f.book.scalar(QStringLiteral("select FinaName || '/' || IsUpdate from dFinaInfo where FinaID=?"), {id})
                     .toString(),
                 QStringLiteral("零钱包/1"));
        f.deliver();
        QCOMPARE(page->grid()->displayText(0, 0), QStringLiteral("零钱包"));

        // Deleting asks first; no keeps everything.
        f.prompter.answers = {false};
        click(w, QStringLiteral("FinaInfoDelActionButton"));
        // The question names the account by its new name, which proves the rename was stored.
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您确实要删除这个账户[零钱包]的所有信息吗?"));
        QCOMPARE(f.prompter.shown.last().caption, QStringLiteral("询问"));
        QCOMPARE(f.rows(QStringLiteral("dFinaInfo")), 1);

        f.prompter.answers = {true};
        click(w, QStringLiteral("FinaInfoDelActionButton"));
        // Deleting removes the account, its batches and its details, but the tFinaBal row remains,
        // which is why that count is 1.
        QCOMPARE(f.rows(QStringLiteral("dFinaInfo")), 0);
        QCOMPARE(f.rows(QStringLiteral("tFinaBatch")), 0);
        QCOMPARE(f.rows(QStringLiteral("tFinaDetail")), 0);
        QCOMPARE(f.rows(QStringLiteral("tFinaBal")), 1);
        QCOMPARE(page->rowCount(), 0);
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("合计: 0.00元"));
        QVERIFY(!f.enabled(QStringLiteral("FinaInfoDelAction")));
        // No critical prompt appeared during the whole add, edit, rename and delete sequence.
        QCOMPARE(f.count(Prompter::Icon::Critical), 0);
    }

    // A balance that is not a number is refused with its hint and nothing is written; an
    // empty name is taken.
    void refusedBalanceAndEmptyName()
    {
        FeatureFixture f;
        f.open();
        f.run(QStringLiteral("FinaTypeBankAction"));
        f.run(QStringLiteral("FinaInfoAddAction"));
        ui::TFinaInfoEditForm *form = f.form();
        // A balance containing a letter is refused: the dialog stays open, the field is marked,
        // the note shows the notANumber text, and no table gains a row.
        fillAndConfirm(form, QStringLiteral("工资卡"), QStringLiteral("12a"));
        QVERIFY(form->isVisible());
        QVERIFY(ui::InputHint::isMarked(balanceText(form)));
        QCOMPARE(ui::InputHint::note(form->window())->text(), ui::InputHint::notANumber());
        QCOMPARE(f.rows(QStringLiteral("dFinaInfo")), 0);
        QCOMPARE(f.rows(QStringLiteral("tFinaBatch")), 0);

        balanceText(form)->clear();
        // An empty name is accepted, and 5.125 is kept to four places: 5.125 × 10000 = 51250, with
        // FinaTypeID 2 taken from the bank page.
        fillAndConfirm(form, QString(), QStringLiteral("5.125"));
        QVERIFY(!form->isVisible());
        QCOMPARE(f.book.scalar(QStringLiteral("select FinaName || '/' || CurBal || '/' || FinaTypeID from dFinaInfo"))
                     .toString(),
                 QStringLiteral("/51250/2"));
    }

    // The account dialog from the keyboard: Tab reaches every field and "确定"; Enter in a
    // single-line field confirms, Enter in the memo starts a new line, Esc cancels.
    void keyboard_data()
    {
        // Each row gives the field to focus, the key sequence passed to test::drive, the number of
        // dFinaInfo rows expected afterwards, and whether the dialog stays open.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("open");
        QTest::newRow("enter in the name") << "FinaName"
                                           << "Return" << 1 << false;
        QTest::newRow("enter in the balance") << "CurBal"
                                              << "Return" << 1 << false;
        QTest::newRow("enter on the type") << "FinaType2"
                                           << "Return" << 1 << false;
        // Return in the multi-line memo only inserts a line break, so nothing is saved and the
        // dialog stays open; Ctrl+Return confirms from the memo instead.
        QTest::newRow("enter in the memo") << "BankLogin"
                                           << "Return" << 0 << true;
        QTest::newRow("ctrl+enter in the memo") << "BankLogin"
                                                << "Ctrl+Return" << 1 << false;
        QTest::newRow("esc") << "FinaName"
                             << "Esc" << 0 << false;
    }
    void keyboard()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(int, saved);
        QFETCH(bool, open);
        FeatureFixture f;
        TfrmMain &w = f.open();
        // Key events go to the focused widget of the active window, so the test waits for
        // activation before it presses any key.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.run(QStringLiteral("FinaTypeBankAction"));
        f.run(QStringLiteral("FinaInfoAddAction"));
        ui::TFinaInfoEditForm *form = f.form();
        // A name is set so that a confirming key has something to save; focus starts on FinaType2,
        // the radio that the bank page presets.
        nameBox(form)->setEditText(QStringLiteral("工资卡"));
        form->findChild<QRadioButton *>(QStringLiteral("FinaType2"))->setFocus();
        // This is the expected Tab order, starting from the focused type radio.
        const QStringList fields{QStringLiteral("FinaType2"),  QStringLiteral("FinaName"),
                                 QStringLiteral("CurBal"),     QStringLiteral("BankLogin"),
                                 QStringLiteral("FinaInfoOk"), QStringLiteral("FinaInfoCancel")};
        // Walks up from the focused widget to the nearest ancestor whose name is listed, because
        // focus can rest on an inner child such as the MoneyEdit's line edit; it gives "none" if
        // nothing matches.
        auto focused = [&] {
            for (QWidget *x = QApplication::focusWidget(); x; x = x->parentWidget())
                if (fields.contains(x->objectName()))
                    return x->objectName();
            return QStringLiteral("none");
        };
        QStringList visited{focused()};
        // Five Tab presses after the starting point give six entries to compare against fields.
        for (int i = 1; i < fields.size(); ++i) {
            test::pressKey(Qt::Key_Tab);
            visited << focused();
        }
        QCOMPARE(visited, fields);
        // After the Tab walk, focus is set on this row's field directly before its key is sent.
        form->findChild<QWidget *>(field)->setFocus();
        QCOMPARE(focused(), field);
        test::drive({key});
        QCOMPARE(f.rows(QStringLiteral("dFinaInfo")), saved);
        QCOMPARE(form->isVisible(), open);
    }

    void totalLabel_data()
    {
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QString>("label");
        // The total keeps two decimals unless more are needed: 100 + (−20.25) = 79.75, while 0.125
        // + 1 = 1.125 keeps three.
        QTest::newRow("none") << QStringList() << QStringLiteral("合计: 0.00元");
        QTest::newRow("whole") << QStringList{QStringLiteral("100")} << QStringLiteral("合计: 100.00元");
        QTest::newRow("half") << QStringList{QStringLiteral("0.5")} << QStringLiteral("合计: 0.50元");
        QTest::newRow("sum with a debt") << QStringList{QStringLiteral("100"), QStringLiteral("-20.25")}
                                         << QStringLiteral("合计: 79.75元");
        QTest::newRow("three decimals") << QStringList{QStringLiteral("0.125"), QStringLiteral("1")}
                                        << QStringLiteral("合计: 1.125元");
    }
    void totalLabel()
    {
        QFETCH(QStringList, balances);
        QFETCH(QString, label);
        FeatureFixture f;
        f.open();
        for (const QString &b : balances) {
            // Each account is added as type 3 and its balance is written straight into the table,
            // so no dialog or batch is involved.
            const int id = f.book.addAccount(3, QStringLiteral("账户") + b);
            f.book.exec(QStringLiteral("update dFinaInfo set CurBal=? where FinaID=?"),
                        {Money::parse(b)->toVariant(), id});
        }
        // The debt page is opened only after every row is written, so its list and total include
        // all of them.
        f.run(QStringLiteral("FinaTypeDebitAction"));
        QCOMPARE(f.accounts()->listLabel()->text(), QStringLiteral("账户管理-->债务"));
        QCOMPARE(f.accounts()->totalLabel()->text(), label);
    }

    // Per type: the dialog's hints, its name choices from the type's preset list, and the
    // holdings place shown for investments only.
    void dialogPerType_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("presetList");
        QTest::addColumn<QString>("nameHint");
        QTest::addColumn<QString>("balanceHint");
        // Only the debt row expects a different balance hint; every row gives the stored type
        // number checked against the radios.
        QTest::newRow("现金") << QStringLiteral("FinaTypeMoneyAction") << 1 << QStringLiteral("FinaMoney")
                              << QStringLiteral("账户名称，如我的钱包，某超市卡") << QStringLiteral("当前余额");
        QTest::newRow("银行") << QStringLiteral("FinaTypeBankAction") << 2 << QStringLiteral("FinaBank")
                              << QStringLiteral("账户名称，如工资卡，某银行活期，某银行定期")
                              << QStringLiteral("当前余额");
        QTest::newRow("债务") << QStringLiteral("FinaTypeDebitAction") << 3 << QStringLiteral("FinaDebit")
                              << QStringLiteral("账户名称，如某信用卡，某同学借款")
                              << QStringLiteral("当前余额，信用卡或借入账户为负数，借出账户为正数");
        QTest::newRow("投资") << QStringLiteral("FinaTypeStockAction") << 4 << QStringLiteral("FinaStock")
                              << QStringLiteral("账户名称，如股票资金户，基金资金户，理财资金户")
                              << QStringLiteral("当前余额");
    }
    void dialogPerType()
    {
        QFETCH(QString, action);
        QFETCH(int, type);
        QFETCH(QString, presetList);
        QFETCH(QString, nameHint);
        QFETCH(QString, balanceHint);
        FeatureFixture f;
        f.open();
        // Presets are replaced before the page opens, so the name combo lists exactly these two
        // names.
        f.book.dm().presets().setList(presetList, {QStringLiteral("甲"), QStringLiteral("乙")});
        f.run(action);
        // isVisibleTo judges visibility only relative to the accounts page; the holdings place is
        // expected there for type 4 alone.
        QCOMPARE(f.accounts()->stockPanelPlace()->isVisibleTo(f.accounts()), type == 4);
        f.run(QStringLiteral("FinaInfoAddAction"));
        ui::TFinaInfoEditForm *form = f.form();
        // The dialog's type enum must match the stored number mapped through
        // accountTypeFromStored.
        QCOMPARE(form->accountType(), accountTypeFromStored(type));
        // Exactly one of the four radios is checked, the one whose number matches the page's type.
        for (int t = 1; t <= 4; ++t)
            QCOMPARE(form->findChild<QRadioButton *>(QStringLiteral("FinaType%1").arg(t))->isChecked(), t == type);
        QComboBox *names = nameBox(form);
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->itemText(1), QStringLiteral("乙"));
        // The combo holds the presets but starts with empty edit text rather than the first
        // preset.
        QCOMPARE(names->currentText(), QString());
        QCOMPARE(names->toolTip(), nameHint);
        QCOMPARE(form->findChild<ui::MoneyEdit *>(QStringLiteral("CurBal"))->toolTip(), balanceHint);
        QCOMPARE(form->findChild<QPlainTextEdit *>(QStringLiteral("BankLogin"))->toolTip(),
                 QStringLiteral("管理方式：如开户行，银行卡号，户名，挂失电话等。"));
        // "取消" writes nothing.
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("FinaInfoCancel")), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(f.rows(QStringLiteral("dFinaInfo")), 0);
    }

    // The dialog goes with the shown page, and stays open on the way; a saved account
    // re-reads the list at the same row number.
    void dialogFollowsPageAndListKeepsRow()
    {
        FeatureFixture f;
        TfrmMain &w = f.open();
        // Three cash accounts; row 2, the third one, is the one that gets edited.
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
            f.book.addAccount(1, name);
        f.run(QStringLiteral("FinaTypeMoneyAction"));
        f.accounts()->grid()->setCurrentRow(2);
        f.run(QStringLiteral("FinaInfoEditAction"));
        ui::TFinaInfoEditForm *form = f.form();

        // Switching to the ledger tab moves the open dialog into the ledger area and keeps it
        // visible; switching back returns it to the accounts page.
        f.clickTab(TfrmMain::LedgerIndex);
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::LedgerIndex));
        QCOMPARE(form->parentWidget(), w.ledgerArea());
        QVERIFY(form->isVisible());
        f.clickTab(TfrmMain::AccountsIndex);
        QCOMPARE(form->parentWidget(), f.accounts());
        QVERIFY(form->isVisible());

        // After confirming, the grid re-reads the list and keeps row 2 selected, which now holds
        // the new name.
        fillAndConfirm(form, QStringLiteral("丙二"), QStringLiteral("3"));
        f.deliver();
        QCOMPARE(f.accounts()->grid()->currentRow(), 2);
        QCOMPARE(f.accounts()->currentAccount().name, QStringLiteral("丙二"));
        // The data model's account list also ends with the renamed account.
        QCOMPARE(f.book.dm().Accounts().last().name, QStringLiteral("丙二"));
    }
};

// QTEST_MAIN creates the application object and runs every slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAccountsPage)
#include "tst_accountspage.moc"
