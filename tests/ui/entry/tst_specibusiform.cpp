/*
 * Drives the special business dialog for deposits, withdrawals, loans, borrowings and their
 * repayments through a full main window, with every feature installed, a user logged in and the
 * ledger page shown. Book sets up the accounts and the window. The tests fire window actions by
 * object name with run, fill the TSpeciBusiForm and confirm, then compare tSpeciBusi, the
 * tFinaBatch rows of a record and the account balances. The ledger's cursor, moved by select,
 * decides which pop-up actions are enabled and which record the repay, mark, edit and delete
 * actions work on. deliver is called wherever the list is expected to be read again after a write.
 */
#include "../FeatureFixture.h"
#include "../KeyDriver.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/ledger/Accounts.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/entry/TSpeciBusiForm.h"
#include "ui/ledger/EntryDialogHost.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/ledger/TransfersFeature.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyEdit.h"
#include "TestValues.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>

using namespace lumeno;
using lumeno::ui::TfrmMain;
using lumeno::ui::TSpeciBusiForm;

namespace {

using lumeno::test::m;

// A logged-in window with every feature installed, on the 记账 page, over a book with a
// wallet of 800, a salary card of 1000 and a debt account.
struct Book : test::FeatureFixture {
    // Account ids from Accounts::Save; they stay 0 when openAll is asked for no accounts.
    int cash = 0, bank = 0, debt = 0;

    TfrmMain &openAll(bool withAccounts = true)
    {
        // Dictionaries and accounts are in the book before the window starts, so the features find
        // them from the outset.
        book.dm().LoadDictionaries();
        if (withAccounts) {
            cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("800"), QString()},
                                  Money());
            bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                                  Money());
            debt = Accounts::Save(book.dm(), {0, AccountType::Debt, QStringLiteral("老王"), Money(), QString()},
                                  Money());
        }
        // The window is started before InstallFeatures gets it. Logging in and delivering the
        // pending notices come before the ledger tab is clicked.
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        deliver();
        clickTab(TfrmMain::LedgerIndex);
        return *window;
    }
    // The transfer dialog owned by TransfersFeature. depositThroughTheFields keeps this pointer
    // across two actions, so the same instance serves both.
    TSpeciBusiForm *dialog() const { return ui::TransfersFeature::of(*window)->transferForm(); }
    ui::LedgerPage *ledger() const { return ui::LedgerFeature::of(*window)->page(); }
    Money balance(int id) const
    {
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {id}));
    }
    // A record written as the dialog would, for the list to show.
    int record(int prop, int first, int second, const char *amount)
    {
        // Writes a record straight through SpeciBusiEntry under the kind's stored number. The
        // tests pass 1 for a deposit, 3 for a loan and 4 for a borrowing, going by the batch names
        // they look for afterwards. The function returns 0 if Post reports a field at fault;
        // otherwise it delivers and returns the newest SpeciID.
        SpeciBusiEntry e(book.dm());
        e.OpenNew(specialKindFromStored(prop));
        e.finaId = first;
        e.finaId2 = second;
        e.amount = m(amount);
        if (e.Post() != SpeciBusiEntry::Field::None)
            return 0;
        deliver();
        return book.scalar(QStringLiteral("select max(SpeciID) from tSpeciBusi")).toInt();
    }
    // Puts the ledger cursor on the batch of that name on that account.
    bool select(const QString &batchName, int finaId)
    {
        // The list is refreshed first, so a batch written just before can be found.
        ui::LedgerFeature::of(*window)->refresh();
        const QList<LedgerRow> &rows = ledger()->rows();
        // The first match wins. Both sides of a transfer share a batch name, so the account id
        // decides which row is taken.
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].batchName == batchName && rows[i].finaId == finaId) {
                ledger()->setCurrentRow(i);
                return true;
            }
        return false;
    }
    // Returns one row per tFinaBatch of the record, as FinaID|amount|name|memo. The rows are
    // ordered by FinaItemType, so the two sides always come back in the same order.
    QStringList batches(int speciId) const
    {
        QSqlQuery q = sql::exec(book.db(),
                                QStringLiteral("select FinaID, OccurBal, BatchName, MyMemo from tFinaBatch "
                                               "where SpeciID=? order by FinaItemType"),
                                {speciId});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), Money::fromVariant(q.value(1)).toShortString(),
                             q.value(2).toString(), q.value(3).toString());
        return rows;
    }
    // Replaces the amount editor's text without pressing Enter, so nothing is checked until
    // confirm.
    void typeAmount(const QString &text) const
    {
        QLineEdit *edit = dialog()->amountEdit()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void confirm() const { QTest::mouseClick(dialog()->okButton(), Qt::LeftButton); }
};

// The dialog's field that holds the keyboard focus (a field's inner editor counts as it).
QString focusedField()
{
    // Walks from the focused widget up through its parents to the first one whose name starts with
    // SpeciBusi. If none is found, the result is "none".
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->objectName().startsWith(QLatin1String("SpeciBusi")))
            return w->objectName();
    return QStringLiteral("none");
}

} // namespace

class TestSpeciBusiForm : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the action, the dialog's title, both labels, the account types each box
    // offers and the memo the dialog starts with. Only the two repayments come with a memo.
    void groupItemsOpenTheDialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QList<AccountType>>("firstTypes");
        QTest::addColumn<QList<AccountType>>("secondTypes");
        QTest::addColumn<QString>("memo");
        const QList<AccountType> own = {AccountType::Cash, AccountType::Bank, AccountType::Investment};
        const QList<AccountType> debt = {AccountType::Debt};
        const QList<AccountType> mine = {AccountType::Cash, AccountType::Bank};
        QTest::newRow("存款") << "FinaLogSaveAction"
                              << "存 款 业 务"
                              << "存入账户"
                              << "现金" << own << own << "";
        QTest::newRow("取款") << "FinaLogTakeAction"
                              << "取 款 业 务"
                              << "取出账户"
                              << "现金" << own << own << "";
        QTest::newRow("借出") << "FinaLogPreoutAction"
                              << "借 出 业 务"
                              << "对方账户"
                              << "我方账户" << debt << mine << "";
        QTest::newRow("借入") << "FinaLogPreinAction"
                              << "借 入 业 务"
                              << "对方账户"
                              << "我方账户" << debt << mine << "";
        QTest::newRow("借出归还") << "FinaLogNewBackOutAction"
                                  << "借 出 归 还"
                                  << "对方账户"
                                  << "我方账户" << debt << mine << "借出归还";
        QTest::newRow("借入归还") << "FinaLogNewBackInAction"
                                  << "借 入 归 还"
                                  << "对方账户"
                                  << "我方账户" << debt << mine << "借入归还";
    }
    // Each item hides the income dialog and opens its own kind with everything enabled.
    void groupItemsOpenTheDialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QList<AccountType>, firstTypes);
        QFETCH(QList<AccountType>, secondTypes);
        QFETCH(QString, memo);
        Book f;
        TfrmMain &w = f.openAll();
        // The income dialog is opened first, so the test can see the special action hide and close
        // it.
        f.run(QStringLiteral("FinaLogGetAction"));
        ui::TFinaBatchForm *income = ui::LedgerFeature::of(w)->batchForm();
        QVERIFY(income->isVisible());

        f.run(action);
        TSpeciBusiForm *d = f.dialog();
        QVERIFY(!income->isVisible() && !income->isOpen());
        QVERIFY(d->isVisible());
        // The ledger's dialog host tracks the open dialog and holds none again after 取消.
        QCOMPARE(f.ledger()->dialogHost()->currentDialog(), d);
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(d->firstLabel()->text(), first);
        QCOMPARE(d->secondLabel()->text(), second);
        QCOMPARE(d->firstAccountBox()->allowedTypes(), firstTypes);
        QCOMPARE(d->secondAccountBox()->allowedTypes(), secondTypes);
        QVERIFY(d->firstAccountBox()->isEnabled() && d->secondAccountBox()->isEnabled()
                && d->amountEdit()->isEnabled());
        QCOMPARE(d->amountEdit()->text(), QStringLiteral("0.000"));
        QCOMPARE(d->dateEdit()->date(), QDate::currentDate());
        QCOMPARE(d->memoEdit()->toPlainText(), memo);
        // the counterparty side offers debt accounts only, and the first own account is preset
        if (firstTypes == QList<AccountType>{AccountType::Debt}) {
            QCOMPARE(d->firstAccountBox()->finaId(), f.debt);
            QCOMPARE(d->secondAccountBox()->finaId(), f.cash);
        }

        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QVERIFY(!d->isVisible() && !d->isOpen());
        QCOMPARE(f.ledger()->dialogHost()->currentDialog(), nullptr);
    }

    // The dialog opens with the focus in its first field; Tab then visits every field in
    // reading order and then the buttons.
    void focusChainReachesTheButtons()
    {
        Book f;
        TfrmMain &w = f.openAll();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.run(QStringLiteral("FinaLogPreinAction"));
        // A date editor's Tab first walks its own year, month and day.
        QStringList visited{focusedField()};
        // At most 12 Tabs are pressed, stopping on 取消. A field is recorded only when the focus
        // changes, so the date editor's inner sections count as one entry.
        for (int i = 0; i < 12 && visited.last() != QLatin1String("SpeciBusiCancel"); ++i) {
            test::pressKey(Qt::Key_Tab);
            if (focusedField() != visited.last())
                visited << focusedField();
        }
        QCOMPARE(visited, (QStringList{QStringLiteral("SpeciBusiDate"), QStringLiteral("SpeciBusiAmount"),
                                       QStringLiteral("SpeciBusiFirstAccount"),
                                       QStringLiteral("SpeciBusiSecondAccount"), QStringLiteral("SpeciBusiMemo"),
                                       QStringLiteral("SpeciBusiOk"), QStringLiteral("SpeciBusiCancel")}));
    }

    // Enter in a single-line field posts, Ctrl+Enter posts from anywhere, Enter in the memo
    // starts a new line, Esc cancels.
    void keysPostAndCancel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("open");
        QTest::newRow("enter in the amount") << "SpeciBusiAmount"
                                             << "Return" << true << false;
        QTest::newRow("keypad enter in the date") << "SpeciBusiDate"
                                                  << "Enter" << true << false;
        QTest::newRow("enter on the counterparty") << "SpeciBusiFirstAccount"
                                                   << "Return" << true << false;
        QTest::newRow("enter in the memo") << "SpeciBusiMemo"
                                           << "Return" << false << true;
        QTest::newRow("ctrl+enter in the memo") << "SpeciBusiMemo"
                                                << "Ctrl+Return" << true << false;
        QTest::newRow("enter on 取消") << "SpeciBusiCancel"
                                       << "Return" << false << false;
        QTest::newRow("esc") << "SpeciBusiAmount"
                             << "Esc" << false << false;
    }
    void keysPostAndCancel()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(bool, posted);
        QFETCH(bool, open);
        Book f;
        TfrmMain &w = f.openAll();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A borrowing opens with its counterparty and own account preset, as
        // groupItemsOpenTheDialog shows, so an amount of 50 is all it needs to post.
        f.run(QStringLiteral("FinaLogPreinAction"));
        f.dialog()->amountEdit()->lineEdit()->setFocus();
        f.dialog()->amountEdit()->lineEdit()->selectAll();
        test::typeText(QStringLiteral("50"));
        // Focus is moved by object name to the field the row names, and focusedField confirms it
        // before the key is sent.
        f.dialog()->findChild<QWidget *>(field)->setFocus();
        QCOMPARE(focusedField(), field);
        // No row expects a prompt: a post succeeds silently, and the keys that do not post raise
        // nothing.
        test::drive({key});
        QCOMPARE(f.prompter.lastText(), QString());
        // posted means one tSpeciBusi row was written. open tells whether the dialog is still
        // shown, which is true only for a plain Enter in the memo.
        QCOMPARE(f.rows(QStringLiteral("tSpeciBusi")), posted ? 1 : 0);
        QCOMPARE(f.dialog()->isVisible(), open);
    }

    // A deposit of 500 from the wallet into the salary card, dated yesterday, through the
    // dialog's own fields and the account picker.
    void depositThroughTheFields()
    {
        Book f;
        f.openAll();
        f.run(QStringLiteral("FinaLogSaveAction"));
        TSpeciBusiForm *d = f.dialog();
        // A new deposit starts with both boxes on the wallet.
        QCOMPARE(d->firstAccountBox()->finaId(), f.cash);
        QCOMPARE(d->secondAccountBox()->finaId(), f.cash);

        // showPopup opens the account picker. chooseType(2) is expected to put the salary card
        // into the first box, and the picker is then hidden by hand.
        d->firstAccountBox()->showPopup();
        ui::TFinaInfoSelectForm *picker = ui::TFinaInfoSelectForm::instance();
        QVERIFY(picker->isVisible());
        picker->chooseType(2);
        picker->hide();
        QCOMPARE(d->firstAccountBox()->text(), QStringLiteral("工资卡"));
        const QDate yesterday = QDate::currentDate().addDays(-1);
        d->dateEdit()->setDate(yesterday);
        f.typeAmount(QStringLiteral("500"));
        f.confirm();

        QVERIFY(!d->isVisible());
        QCOMPARE(f.warnings(), 0);
        // 500 moves from the wallet to the card: 1000 + 500 = 1500 and 800 − 500 = 300. Each
        // side's batch names the other account in its memo.
        QCOMPARE(f.balance(f.bank), m("1500"));
        QCOMPARE(f.balance(f.cash), m("300"));
        const int s = f.book.scalar(QStringLiteral("select max(SpeciID) from tSpeciBusi")).toInt();
        QCOMPARE(f.batches(s), (QStringList{QStringLiteral("%1|500|存款业务|对方账户[钱包]").arg(f.bank),
                                            QStringLiteral("%1|-500|存款业务|对方账户[工资卡]").arg(f.cash)}));
        QCOMPARE(
            sql::parseDateTime(f.book.scalar(QStringLiteral("select BusiDate from tSpeciBusi where SpeciID=?"), {s}))
                .date(),
            yesterday);
        // the list is read again when the dialog's notice arrives
        f.deliver();
        // Both batches of the deposit appear in the list once it has been read again.
        int shown = 0;
        for (const LedgerRow &r : f.ledger()->rows())
            shown += r.batchName == QStringLiteral("存款业务") ? 1 : 0;
        QCOMPARE(shown, 2);
        // the next deposit starts on the accounts used last
        f.run(QStringLiteral("FinaLogSaveAction"));
        // The card chosen last is preset as the first account.
        QCOMPARE(d->firstAccountBox()->finaId(), f.bank);
        QCOMPARE(d->secondAccountBox()->finaId(), f.cash);
    }

    // The four checks in their order, each with its warning and the focus on the field at
    // fault; nothing is written until all pass. Negative amounts are taken.
    void checksInOrderWithFocus()
    {
        Book f;
        TfrmMain &w = f.openAll();
        f.run(QStringLiteral("FinaLogTakeAction"));
        TSpeciBusiForm *d = f.dialog();
        // Both accounts are cleared so that the very first check fails.
        d->firstAccountBox()->setFinaId(0);
        d->secondAccountBox()->setFinaId(0);

        // Before confirming, each step corrects the fault the previous step hit. The expected
        // warnings then come in this order: missing first account, missing second account, the
        // same account twice, and a zero amount. Each time the focus is on the box or editor at
        // fault.
        const struct {
            std::function<void()> fix;
            QString warning;
            QWidget *focus;
        } steps[] = {
            {[] {}, QStringLiteral("请选择取出账户"), d->firstAccountBox()},
            {[&] { d->firstAccountBox()->setFinaId(f.bank); }, QStringLiteral("请选择现金"), d->secondAccountBox()},
            {[&] { d->secondAccountBox()->setFinaId(f.bank); }, QStringLiteral("取款业务中两个账户不能相同!"),
             d->firstAccountBox()},
            {[&] { d->secondAccountBox()->setFinaId(f.cash); }, QStringLiteral("取款业务中发生金额不能是0!"),
             d->amountEdit()->lineEdit()},
        };
        // The prompts are cleared every round, so exactly one warning per confirm is counted, and
        // no tSpeciBusi row may exist until all four checks pass.
        for (const auto &step : steps) {
            step.fix();
            f.prompter.shown.clear();
            f.confirm();
            QCOMPARE(f.prompter.shown.size(), 1);
            QCOMPARE(f.prompter.shown.first().icon, Prompter::Icon::Warning);
            QCOMPARE(f.prompter.shown.first().caption, QStringLiteral("友情提示"));
            QCOMPARE(f.prompter.lastText(), step.warning);
            QCOMPARE(w.focusWidget(), step.focus);
            QVERIFY(d->isVisible());
            QCOMPARE(f.rows(QStringLiteral("tSpeciBusi")), 0);
        }

        // −20 is accepted on a withdrawal between the card and the wallet: the card goes from 1000
        // to 1020 and the wallet from 800 to 780.
        f.typeAmount(QStringLiteral("-20"));
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.balance(f.bank), m("1020"));
        QCOMPARE(f.balance(f.cash), m("780"));
    }

    void amountEditorRefusesText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::newRow("not a number") << "12a" << ui::InputHint::notANumber();
        // tooManyDecimals(3) is the hint shown for more than three decimals.
        QTest::newRow("four decimals") << "1.2345" << ui::InputHint::tooManyDecimals(3);
    }
    // The amount takes three decimals; other text is refused by the editor, before any check.
    void amountEditorRefusesText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        Book f;
        TfrmMain &w = f.openAll();
        f.run(QStringLiteral("FinaLogPreinAction"));
        TSpeciBusiForm *d = f.dialog();
        // Refused text marks the editor and puts the focus on it, with no prompt and no row
        // written.
        f.typeAmount(typed);
        f.confirm();
        QCOMPARE(f.warnings(), 0);
        QVERIFY(ui::InputHint::isMarked(d->amountEdit()->lineEdit()));
        QCOMPARE(d->amountEdit()->lineEdit()->toolTip(), hint);
        QCOMPARE(w.focusWidget(), d->amountEdit()->lineEdit());
        QVERIFY(d->isVisible());
        QCOMPARE(f.rows(QStringLiteral("tSpeciBusi")), 0);

        // 1.234 uses all three decimals and is posted, taking the debt account from 0 to −1.234.
        f.typeAmount(QStringLiteral("1.234"));
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.balance(f.debt), m("-1.234"));
    }

    // Without an own account nothing opens; without a debt account a loan opens with its
    // counterparty empty.
    void openNewWithoutAccounts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("存款") << "FinaLogSaveAction";
        QTest::newRow("取款") << "FinaLogTakeAction";
        QTest::newRow("借出") << "FinaLogPreoutAction";
        QTest::newRow("借入") << "FinaLogPreinAction";
    }
    void openNewWithoutAccounts()
    {
        QFETCH(QString, action);
        Book f;
        // With no account at all, each action warns and the dialog stays hidden.
        f.openAll(false);
        f.run(action);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("请在[我的账户]-->[账户管理]处，先登记账户!"));
        QVERIFY(!f.dialog()->isVisible());

        // One cash account is enough for every kind to open. A loan or borrowing then opens with
        // no counterparty, and confirming with 10 warns that it is missing.
        Accounts::Save(f.book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), Money(), QString()}, Money());
        f.prompter.shown.clear();
        f.run(action);
        QVERIFY(f.dialog()->isVisible());
        QCOMPARE(f.warnings(), 0);
        if (action == QStringLiteral("FinaLogPreoutAction") || action == QStringLiteral("FinaLogPreinAction")) {
            QCOMPARE(f.dialog()->firstAccountBox()->finaId(), 0);
            f.typeAmount(QStringLiteral("10"));
            f.confirm();
            QCOMPARE(f.prompter.lastText(), QStringLiteral("请选择对方账户"));
        }
    }

    // The pop-up items follow the batch under the cursor: only an open loan can be repaid
    // as a loan, only an open borrowing as a borrowing, and either marked repaid.
    void popupEnableRules()
    {
        Book f;
        f.openAll();
        // The book gets a deposit of 100, a loan of 200 and a borrowing of 300; only the loan's id
        // is kept, for marking it later.
        f.record(1, f.bank, f.cash, "100");
        const int loan = f.record(3, f.debt, f.bank, "200");
        f.record(4, f.debt, f.cash, "300");
        // Lists, for each batch under the cursor, whether BackOut, BackIn and HadBack are enabled.
        // The deposit offers none of them. The loan offers its repayment and the mark from either
        // account, and the borrowing offers its own repayment and the mark.
        const struct {
            QString name;
            int account;
            bool backOut, backIn, hadBack;
        } cases[] = {
            {QStringLiteral("存款业务"), f.bank, false, false, false},
            {QStringLiteral("借出业务"), f.debt, true, false, true},
            {QStringLiteral("借出业务"), f.bank, true, false, true},
            {QStringLiteral("借入业务"), f.cash, false, true, true},
        };
        for (const auto &c : cases) {
            QVERIFY(f.select(c.name, c.account));
            QCOMPARE(f.enabled(QStringLiteral("FinaLogBackOutAction")), c.backOut);
            QCOMPARE(f.enabled(QStringLiteral("FinaLogBackInAction")), c.backIn);
            QCOMPARE(f.enabled(QStringLiteral("FinaLogHadBackAction")), c.hadBack);
        }
        // a marked loan offers none of them, nor editing
        SpeciBusiEntry::MarkRepaid(f.book.db(), loan);
        QVERIFY(f.select(QStringLiteral("借出业务(已归还)"), f.bank));
        for (const char *name :
             {"FinaLogBackOutAction", "FinaLogBackInAction", "FinaLogHadBackAction", "FinaLogEditAction"})
            QVERIFY2(!f.enabled(QString::fromLatin1(name)), name);
    }

    // "借出归还" on a loan of 200: the counterparty and the amount are fixed, the own account
    // is chosen; both batches of the loan get the repaid mark and it leaves the open view.
    void repayALoanFromThePopup()
    {
        Book f;
        f.openAll();
        // A loan of 200 from the card leaves the card at 800 and the debt account at 200.
        const int loan = f.record(3, f.debt, f.bank, "200");
        QVERIFY(f.select(QStringLiteral("借出业务"), f.debt));
        f.run(QStringLiteral("FinaLogBackOutAction"));
        TSpeciBusiForm *d = f.dialog();
        QVERIFY(d->isVisible());
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("借 出 归 还"));
        QCOMPARE(d->firstAccountBox()->finaId(), f.debt);
        // The repayment takes the loan's counterparty and its whole amount, both locked, and
        // starts with its memo. Only the own account is left to choose.
        QCOMPARE(d->amountEdit()->text(), QStringLiteral("200.000"));
        QVERIFY(!d->firstAccountBox()->isEnabled());
        QVERIFY(!d->amountEdit()->isEnabled());
        QVERIFY(d->secondAccountBox()->isEnabled());
        QCOMPARE(d->memoEdit()->toPlainText(), QStringLiteral("借出归还"));

        d->secondAccountBox()->setFinaId(f.cash);
        f.confirm();
        QVERIFY(!d->isVisible());
        // The 200 comes back into the wallet rather than the card it left. The debt account ends
        // at 0, the wallet at 800 + 200 = 1000, and the card stays at 800.
        QCOMPARE(f.balance(f.debt), Money());
        QCOMPARE(f.balance(f.cash), m("1000"));
        QCOMPARE(f.balance(f.bank), m("800"));
        // Both loan batches now carry the repaid mark, and the repayment wrote two batches of its
        // own.
        QCOMPARE(f.batches(loan), (QStringList{QStringLiteral("%1|200|借出业务(已归还)|对方账户[工资卡]").arg(f.debt),
                                               QStringLiteral("%1|-200|借出业务(已归还)|对方账户[老王]").arg(f.bank)}));
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='借出归还'")).toInt(),
                 2);
        f.deliver();
        // This test expects filter 2 to list nothing once its only loan is repaid.
        f.ledger()->chooseFilter(2);
        QVERIFY(f.ledger()->isEmpty());
    }

    // "设为已还款" marks both batches of a borrowing without moving money, and closes a
    // repayment of it that was still open, which would otherwise repay it twice.
    void markRepaidFromThePopup()
    {
        Book f;
        f.openAll();
        // A borrowing of 300 into the wallet gives a wallet of 1100 and a debt account of −300.
        const int borrowing = f.record(4, f.debt, f.cash, "300");
        QVERIFY(f.select(QStringLiteral("借入业务"), f.cash));
        f.run(QStringLiteral("FinaLogBackInAction"));
        QVERIFY(f.dialog()->isVisible());
        QCOMPARE(f.dialog()->titleLabel()->text(), QStringLiteral("借 入 归 还"));

        // Marking the borrowing closes the repayment dialog opened just before, without posting
        // it. The balances stay as the borrowing left them, and tSpeciBusi keeps one row.
        f.run(QStringLiteral("FinaLogHadBackAction"));
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(f.balance(f.debt), m("-300"));
        QCOMPARE(f.balance(f.cash), m("1100"));
        for (const QString &row : f.batches(borrowing))
            QVERIFY2(row.contains(QStringLiteral("|借入业务(已归还)|")), qPrintable(row));
        // the list was read again: the cursor's batch now carries the mark
        QVERIFY(f.ledger()->current()->batchName.endsWith(QStringLiteral("(已归还)")));
        QVERIFY(!f.enabled(QStringLiteral("FinaLogHadBackAction")));
        QCOMPARE(f.rows(QStringLiteral("tSpeciBusi")), 1);
    }

    // "修改" on a deposit opens it with both accounts fixed; 500 becomes 450.
    void editADepositFromTheList()
    {
        Book f;
        f.openAll();
        // A deposit of 500 leaves the card at 1500 and the wallet at 300.
        const int s = f.record(1, f.bank, f.cash, "500");
        QVERIFY(f.select(QStringLiteral("存款业务"), f.cash));
        f.run(QStringLiteral("FinaLogEditAction"));
        TSpeciBusiForm *d = f.dialog();
        QVERIFY(d->isVisible());
        QCOMPARE(d->entry().speciId(), s);
        // Both accounts are locked when editing; only the amount and the memo can change.
        QVERIFY(!d->firstAccountBox()->isEnabled() && !d->secondAccountBox()->isEnabled());
        QVERIFY(d->amountEdit()->isEnabled());
        QCOMPARE(d->firstAccountBox()->text(), QStringLiteral("工资卡"));
        f.typeAmount(QStringLiteral("450"));
        d->memoEdit()->setPlainText(QStringLiteral("发工资"));
        f.confirm();
        // Changing 500 to 450 gives a card of 1000 + 450 and a wallet of 800 − 450, and both memos
        // take the new text.
        QCOMPARE(f.balance(f.bank), m("1450"));
        QCOMPARE(f.balance(f.cash), m("350"));
        QCOMPARE(f.batches(s), (QStringList{QStringLiteral("%1|450|存款业务|发工资").arg(f.bank),
                                            QStringLiteral("%1|-450|存款业务|发工资").arg(f.cash)}));
    }

    // Editing a record whose other account was deleted since writes nothing, and says
    // which of its accounts is gone.
    void editWithADeletedAccount()
    {
        Book f;
        f.openAll();
        const int s = f.record(1, f.bank, f.cash, "500");
        QVERIFY(f.select(QStringLiteral("存款业务"), f.bank));
        // Deleting the wallet also removes its batch of the deposit, so only the card's batch is
        // left.
        Accounts::DeleteAccount(f.book.db(), f.cash);
        f.run(QStringLiteral("FinaLogEditAction"));
        TSpeciBusiForm *d = f.dialog();
        QVERIFY(d->isVisible());
        f.typeAmount(QStringLiteral("450"));
        f.confirm();
        // The edit is refused with the warning that names the deposit and its missing 现金 side.
        // Nothing is rewritten, and the card keeps 1500.
        QCOMPARE(f.prompter.lastText(),
                 SpeciBusiEntry::missingAccountWarning(QStringLiteral("存款业务"), QStringLiteral("现金")));
        QVERIFY(d->isVisible());
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaID=?"), {f.cash}).toInt(), 0);
        QCOMPARE(f.batches(s), (QStringList{QStringLiteral("%1|500|存款业务|对方账户[钱包]").arg(f.bank)}));
        QCOMPARE(f.balance(f.bank), m("1500"));
    }

    // Deleting a repayment from the list takes both of its batches and its record, gives
    // the money back and opens the loan again; a dialog open on a deleted record closes
    // instead of writing it back.
    void deleteFromTheList()
    {
        Book f;
        f.openAll();
        const int loan = f.record(3, f.debt, f.bank, "200");
        QVERIFY(f.select(QStringLiteral("借出业务"), f.debt));
        f.run(QStringLiteral("FinaLogBackOutAction"));
        f.dialog()->secondAccountBox()->setFinaId(f.cash);
        f.confirm();
        f.deliver();
        QCOMPARE(f.balance(f.cash), m("1000"));

        QVERIFY(f.select(QStringLiteral("借出归还"), f.cash));
        // answers supplies true to the delete's confirmation question.
        f.prompter.answers = {true};
        f.run(QStringLiteral("FinaLogDelBackAction"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("删除完毕!"));
        // Deleting the repayment undoes it: the wallet is back at 800, the debt account back at
        // 200, its two batches are gone and the loan loses its mark.
        QCOMPARE(f.balance(f.cash), m("800"));
        QCOMPARE(f.balance(f.debt), m("200"));
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='借出归还'")).toInt(),
                 0);
        // Only the loan's record is left in tSpeciBusi.
        QCOMPARE(f.rows(QStringLiteral("tSpeciBusi")), 1);
        QCOMPARE(f.batches(loan), (QStringList{QStringLiteral("%1|200|借出业务|对方账户[工资卡]").arg(f.debt),
                                               QStringLiteral("%1|-200|借出业务|对方账户[老王]").arg(f.bank)}));
        f.deliver();
        // Filter 2 lists the loan again and offers its repayment anew; filter 0 brings back the
        // full list.
        f.ledger()->chooseFilter(2);
        QVERIFY(!f.ledger()->isEmpty());
        QVERIFY(f.select(QStringLiteral("借出业务"), f.debt));
        QVERIFY(f.enabled(QStringLiteral("FinaLogBackOutAction")));
        f.ledger()->chooseFilter(0);

        // a deposit being edited in the dialog when it is deleted from the list
        f.record(1, f.bank, f.cash, "100");
        QVERIFY(f.select(QStringLiteral("存款业务"), f.bank));
        f.run(QStringLiteral("FinaLogEditAction"));
        QVERIFY(f.dialog()->isVisible());
        f.prompter.answers = {true};
        f.run(QStringLiteral("FinaLogDelBackAction"));
        QVERIFY(!f.dialog()->isVisible() && !f.dialog()->isOpen());
        QCOMPARE(f.rows(QStringLiteral("tSpeciBusi")), 1);
        QCOMPARE(f.balance(f.bank), m("800"));
        QCOMPARE(f.balance(f.cash), m("800"));
    }
};

// QTEST_MAIN creates the application and runs each private slot, data-driven ones once per row.
QTEST_MAIN(TestSpeciBusiForm)
#include "tst_specibusiform.moc"
