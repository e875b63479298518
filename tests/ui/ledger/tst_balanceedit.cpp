/*
 * Exercises the balance adjustment dialog, on its own and when opened from the ledger list. The
 * Book fixture seeds a cash and a bank account and posts three entries around kDay. It then clears
 * every account's IsUpdate flag so a later check can see the adjustment set it again. Adjustments
 * are found by their batch name, and balances are read from dFinaInfo.CurBal. The bank reads 900
 * at the end of kDay and 850 after the next day's expense.
 */
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/ledger/TFinaBalEditForm.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyEdit.h"
#include "TestValues.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::InputHint;
using lumeno::ui::TFinaBalEditForm;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

const QDate kDay(2026, 6, 10);

// A bank account at 1000 with an expense on the day and one the day after; the day's
// last batch belongs to another account.
struct Book : ShellFixture {
    int wallet = 0;
    int bank = 0;
    int dayAfter = 0;

    Book()
    {
        book.dm().LoadDictionaries();
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                              Money());
        // Kind 2 lowers the bank, 1000 - 100 = 900 by the end of kDay.
        record(2, bank, "100", QDateTime(kDay, QTime(9, 0)));
        // The wallet entry at 18:30 is the day's last batch, and the adjustment is timed from it
        // even though it belongs to another account.
        record(1, wallet, "20", QDateTime(kDay, QTime(18, 30)));
        // Leaves the bank at 850; its batch number is kept to check that the adjustment is carried
        // into later batches.
        dayAfter = record(2, bank, "50", QDateTime(kDay.addDays(1), QTime(10, 0)));
        // Cleared so the IsUpdate check in adjustAtTheDayEnd proves the adjustment itself set the
        // flag.
        book.exec(QStringLiteral("update dFinaInfo set IsUpdate=0"));
    }
    int record(int kind, int account, const char *amount, const QDateTime &when)
    {
        IncomeExpenseEntry e(book.dm());
        // Every entry uses item 17, and the return value takes the highest BatchNo as the batch
        // just posted, which relies on batch numbers rising.
        e.OpenNew(businessKindFromStored(kind), 17);
        e.finaId = account;
        e.busiDate = when;
        e.batchName = QStringLiteral("记录");
        e.SetLineAmount(0, m(amount));
        e.Post();
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
    Money balance(int account) const
    {
        return Money::fromVariant(
            book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {account}));
    }
    int adjustments() const
    {
        return book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='修改余额'")).toInt();
    }
    // Typing into the new balance, as the user does.
    static void typeBalance(TFinaBalEditForm &form, const QString &text)
    {
        // Selecting all before keyClicks replaces the shown balance key by key, so the edit sees
        // real typing.
        QLineEdit *field = form.adjustedEdit()->lineEdit();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

} // namespace

class TestBalanceEdit : public QObject
{
    Q_OBJECT
private slots:
    // The dialog shows the balance at the end of the chosen day and records the difference
    // two minutes after that day's last batch, carrying it through the later batches.
    void adjustAtTheDayEnd()
    {
        Book b;
        // The QPointer turns null when the dialog deletes itself after OK, which the check after
        // the deferred deletes are flushed relies on.
        QPointer<TFinaBalEditForm> form = new TFinaBalEditForm(b.book.dm(), b.bank, QStringLiteral("工资卡"), kDay);
        form->show();
        QCOMPARE(form->windowTitle(), QStringLiteral("调整余额"));
        QVERIFY(form->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(form->accountLabel()->text(), QStringLiteral("工资卡"));
        QVERIFY(form->accountLabel()->font().bold());
        QVERIFY(form->accountLabel()->font().pointSizeF() > form->font().pointSizeF());
        QCOMPARE(form->accountLabel()->palette().color(QPalette::WindowText).red(), 0xd0);
        QCOMPARE(form->dateEdit()->date(), kDay);
        // Balance at the end of kDay, 1000 - 100 = 900; the new balance starts at the same value.
        QCOMPARE(form->currentEdit()->text(), QStringLiteral("900.00"));
        QCOMPARE(form->adjustedEdit()->text(), QStringLiteral("900.00"));
        QVERIFY(form->currentEdit()->lineEdit()->isReadOnly());
        QCOMPARE(form->reasonEdit()->toPlainText(), QStringLiteral(" "));
        QVERIFY(form->okButton()->isDefault());

        // Another day shows that day's end.
        form->dateEdit()->setDate(kDay.addDays(1));
        // The day after includes the 50 expense, so 850; the day before has no batches, so the
        // opening 1000.
        QCOMPARE(form->currentEdit()->text(), QStringLiteral("850.00"));
        form->dateEdit()->setDate(kDay.addDays(-1));
        QCOMPARE(form->adjustedEdit()->text(), QStringLiteral("1000.00"));
        form->dateEdit()->setDate(kDay);

        Book::typeBalance(*form, QStringLiteral("850"));
        form->reasonEdit()->setPlainText(QStringLiteral("对账"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);

        QSqlQuery q = sql::exec(
            b.book.db(), QStringLiteral("select FinaID, OccurBal, CurBal, FinaItemType, BusiDate, MyMemo, BatchNo "
                                        "from tFinaBatch where BatchName='修改余额'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), b.bank);
        // Typed 850 minus the 900 shown gives a difference of -50, stored with FinaItemType 0.
        QCOMPARE(Money::fromVariant(q.value(1)), m("-50"));
        QCOMPARE(Money::fromVariant(q.value(2)), m("850"));
        QCOMPARE(q.value(3).toInt(), 0);
        // 18:32 is two minutes after 18:30, the wallet's last batch of the day.
        QCOMPARE(q.value(4).toString(), QStringLiteral("2026-06-10 18:32:00"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("对账"));
        // The single detail line uses item 999999, RecNo 1 and the raw stored amount of -50.
        QCOMPARE(
            b.book
                .scalar(QStringLiteral(
                            "select FinaItemID || '/' || OccurBal || '/' || RecNo from tFinaDetail where BatchNo=?"),
                        {q.value(6)})
                .toString(),
            QStringLiteral("999999/%1/1").arg(m("-50").raw()));
        // The later 50 expense is carried past the adjustment: 850 - 50 = 800, for both the
        // account and that batch's running balance.
        QCOMPARE(b.balance(b.bank), m("800"));
        QCOMPARE(Money::fromVariant(
                     b.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BatchNo=?"), {b.dayAfter})),
                 m("800"));
        QCOMPARE(b.book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {b.bank}).toInt(), 1);
    }

    // Left as shown, refused, or cancelled: nothing is written.
    void nothingWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("stays");
        // Leaving the balance as shown, typing text that is not a number, and cancelling must each
        // leave the book untouched; only the invalid entry keeps the dialog open.
        QTest::newRow("balance as shown") << QString() << false << false;
        QTest::newRow("no number") << QStringLiteral("9oo") << false << true;
        QTest::newRow("cancelled") << QStringLiteral("700") << true << false;
    }
    void nothingWritten()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(bool, stays);
        Book b;
        // Four decimals behind the two shown must not turn into a difference.
        b.record(1, b.bank, "0.0049", QDateTime(kDay, QTime(12, 0)));
        QPointer<TFinaBalEditForm> form = new TFinaBalEditForm(b.book.dm(), b.bank, QStringLiteral("工资卡"), kDay);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        if (!typed.isEmpty())
            Book::typeBalance(*form, typed);
        QTest::mouseClick(cancel ? form->cancelButton() : form->okButton(), Qt::LeftButton);
        QCOMPARE(b.adjustments(), 0);
        // 1000 - 100 - 50 + 0.0049 = 850.0049, unchanged by the dialog.
        QCOMPARE(b.balance(b.bank), m("850.0049"));
        QCOMPARE(form->isVisible(), stays);
        if (stays) {
            // The invalid entry is marked and gets the not-a-number tooltip instead of closing the
            // dialog.
            QVERIFY(InputHint::isMarked(form->adjustedEdit()->lineEdit()));
            QCOMPARE(form->adjustedEdit()->lineEdit()->toolTip(), InputHint::notANumber());
            // Deleted here because a dialog that stays open is never closed by the test.
            delete form;
        }
    }

    // From the ledger list: the current batch's account and day, and the list read again
    // at the same row once the adjustment is written.
    void fromTheLedger()
    {
        Book b;
        b.start();
        // Installs every feature so the ledger page and its actions exist before logging in.
        app::InstallFeatures(*b.window, b.book.dm());
        b.logIn();
        b.clickTab(TfrmMain::LedgerIndex);
        ui::LedgerFeature *feature = ui::LedgerFeature::of(*b.window);
        ui::LedgerPage *page = feature->page();
        // The three entries posted by Book are listed.
        QCOMPARE(page->rows().size(), 3);
        page->setCurrentRow(0);
        QAction *adjust = b.window->actions().action(QStringLiteral("FinaLogEditBalAction"));
        QVERIFY(adjust->isEnabled());
        adjust->trigger();
        auto *form = b.window->findChild<TFinaBalEditForm *>();
        QVERIFY(form);
        QVERIFY(form->isModal());
        // The dialog takes the account and day of the batch at row 0.
        QCOMPARE(form->finaId(), b.bank);
        QCOMPARE(form->accountLabel()->text(), QStringLiteral("工资卡"));
        QCOMPARE(form->day(), kDay);
        // Moving the current row while the dialog is open checks that the list keeps this row
        // after the re-read.
        page->setCurrentRow(1);
        Book::typeBalance(*form, QStringLiteral("1000"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QCOMPARE(b.adjustments(), 1);
        // the list follows the book's change notice, which arrives from the event loop
        QTRY_COMPARE(page->rows().size(), 4);
        QCOMPARE(page->currentRow(), 1);

        // The adjustment itself is a system batch: no 修改, no 调整余额 on it.
        page->setCurrentRow(int(page->rows().size()) - 2);
        QCOMPARE(page->current()->batchName, QStringLiteral("修改余额"));
        // On an adjustment batch both the adjust and the edit actions are disabled.
        QVERIFY(!adjust->isEnabled());
        QVERIFY(!b.window->actions().action(QStringLiteral("FinaLogEditAction"))->isEnabled());
    }
};

QTEST_MAIN(TestBalanceEdit)
#include "tst_balanceedit.moc"
