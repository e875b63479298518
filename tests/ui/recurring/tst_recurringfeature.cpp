/*
 * Tests the recurring-entry feature through the full main window. Each test builds a Book with a
 * cash wallet and a bank card, seeds templates or entries, and only then calls open(), so the
 * check run at login already sees them. The tests drive the due list, the template page and the
 * template dialog through named buttons and a dialog hook. They check results on screen and in
 * tFinaBatch, counting batches by name. The fixture's prompter supplies scripted input text and
 * yes/no answers to the prompts these dialogs raise.
 */
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "core/recurring/RecurTemplate.h"
#include "core/recurring/RecurringPosting.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/recurring/DueListDialog.h"
#include "ui/recurring/RecurTemplateDialog.h"
#include "ui/recurring/RecurringFeature.h"
#include "ui/recurring/RecurringPage.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/shell/NoticeStrip.h"
#include "ui/shell/ShellConveniences.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/MoneyEdit.h"
#include "TestValues.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::RecurringFeature;
using lumeno::ui::TfrmMain;

namespace {

// yuan builds Money from decimal text such as "1000", so amounts in these tests are written as
// strings.
constexpr auto yuan = lumeno::test::m;

// Book is a ShellFixture with dictionaries loaded and two accounts saved: wallet is cash opening
// at 1000 and bank opens at 5000. Their ids are kept for templates and entries.
struct Book : ShellFixture {
    int wallet = 0;
    int bank = 0;

    Book()
    {
        // Dictionaries are loaded before either account is saved and before category() queries
        // dFinaItemInfo.
        book.dm().LoadDictionaries();
        wallet = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), yuan("1000"), QString()},
                                Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), yuan("5000"), QString()},
                              Money());
    }
    // Looks up a category id by its name. A name with no row yields a null scalar, which toInt
    // turns into 0.
    int category(const QString &name) const
    {
        return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {name}).toInt();
    }
    // Saves an expense template paid from the wallet, with a single line under the 住房 category. It
    // repeats every 1 month starting on first. The template name is also the line text, and
    // batches() counts posted entries by that name. Returns the id from RecurTemplates::Save.
    int monthly(const QString &name, const char *amount, const QDate &first, bool autoPost)
    {
        RecurTemplate t;
        t.kind = BusinessKind::Expense;
        t.finaId = wallet;
        t.name = name;
        t.lines = {{category(QStringLiteral("住房")), yuan(amount), name}};
        t.rule = RecurRule::starting(first, RecurUnit::Month, 1);
        t.autoPost = autoPost;
        return RecurTemplates::Save(book.db(), t);
    }
    // Order matters: the window is started, the features are installed and only then does the user
    // log in. This way whatever the features do at login happens inside this call, before the
    // test's next check.
    TfrmMain &open()
    {
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        return *window;
    }
    // Valid only after open(); the pointer from RecurringFeature::of is dereferenced without a
    // check.
    RecurringFeature &feature() const { return *RecurringFeature::of(*window); }
    // Counts tFinaBatch rows whose BatchName equals name; posted occurrences are found by their
    // template's name.
    int batches(const QString &name) const
    {
        return book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName=?"), {name}).toInt();
    }
};

// Collects the text of column c for every row; each cell must have an item, since a null item is
// dereferenced.
QStringList column(QTableWidget *grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, c)->text();
    return texts;
}

} // namespace

// Each slot builds its own Book, so no test sees another's database or window.
class TestRecurringFeature : public QObject
{
    Q_OBJECT
private slots:
    // At login what posts by itself is posted and told in the tip pane; the rest is
    // listed once each in date order in 到期的周期账, where 记账, 改金额记账, 跳过 and 稍后
    // do what they say, each earlier occurrence first.
    void dueListAtLogin()
    {
        Book f;
        const QDate today = QDate::currentDate();
        // With monthly templates starting two months back, the occurrences fall on start, start+1
        // month and start+2 months (today), so three are due for each.
        const QDate start = today.addMonths(-2);
        // 房租 posts by itself, so its three occurrences are written during login and never reach
        // the list.
        f.monthly(QStringLiteral("房租"), "3000", start, true);
        f.monthly(QStringLiteral("宽带"), "100", start, false);
        // its third date is tomorrow: two are due
        f.monthly(QStringLiteral("报纸"), "20", start.addDays(1), false);

        TfrmMain &w = f.open();
        // One batch per due occurrence: three auto-posted rents.
        QCOMPARE(f.batches(QStringLiteral("房租")), 3);
        QVERIFY(w.mainStatusBar()->tip().startsWith(QStringLiteral("已自动记账3笔：")));
        // The message stays whole above the page until the user has seen it.
        ui::NoticeStrip *strip = ui::ShellConveniences::of(w)->noticeStrip();
        QVERIFY(strip->isVisibleTo(&w));
        QCOMPARE(strip->notices().size(), 1);
        QVERIFY(strip->notices().first().startsWith(QStringLiteral("周期记账：已自动记账3笔：")));
        QVERIFY(strip->notices().first().endsWith(
            QStringLiteral("%1 房租 支出 3000.00元").arg(today.toString(QStringLiteral("yyyy-MM-dd")))));
        ui::DueListDialog *list = f.feature().dueList();
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->windowTitle(), QStringLiteral("到期的周期账"));
        // Five rows: three for 宽带, and two for 报纸 (start+1 day and start+1 month+1 day), because
        // its third date start+2 months+1 day is tomorrow.
        QCOMPARE(list->rows().size(), 5);
        QStringList dates = column(list->grid(), 0);
        QStringList sorted = dates;
        sorted.sort();
        // Sorting a copy of the date texts and comparing it with the original checks that the rows
        // already come in ascending order.
        QCOMPARE(dates, sorted);
        QCOMPARE(column(list->grid(), 1).count(QStringLiteral("宽带")), 3);

        // Finds a dialog button by object name; a missing name gives a null pointer.
        auto button = [list](const char *name) {
            return list->findChild<QPushButton *>(QString::fromLatin1(name));
        };
        // a later occurrence waits for the earlier one of its entry
        const int laterBroadband = int(column(list->grid(), 1).lastIndexOf(QStringLiteral("宽带")));
        list->setCurrentRow(laterBroadband);
        QVERIFY(!button("DuePost")->isEnabled());
        QVERIFY(button("DueLater")->isEnabled());

        // indexOf picks the earliest 宽带 row. Posting it writes one batch and removes its row, so 5
        // rows become 4.
        list->setCurrentRow(int(column(list->grid(), 1).indexOf(QStringLiteral("宽带"))));
        button("DuePost")->click();
        QCOMPARE(f.batches(QStringLiteral("宽带")), 1);
        QCOMPARE(list->rows().size(), 4);

        // The prompter answers the amount prompt raised by 改金额记账 with 88.8.
        f.prompter.inputs = {QStringLiteral("88.8")};
        list->setCurrentRow(int(column(list->grid(), 1).indexOf(QStringLiteral("宽带"))));
        button("DuePostChanged")->click();
        // Expenses are stored as negative OccurBal: the plain post gives the minimum of -100 and
        // the changed post gives the maximum of -88.8.
        QCOMPARE(Money::fromVariant(f.book.scalar(QStringLiteral("select min(OccurBal) from tFinaBatch where "
                                                                 "BatchName='宽带'")))
                     .toShortString(),
                 QStringLiteral("-100"));
        QCOMPARE(Money::fromVariant(f.book.scalar(QStringLiteral("select max(OccurBal) from tFinaBatch where "
                                                                 "BatchName='宽带'")))
                     .toShortString(),
                 QStringLiteral("-88.8"));

        // The answer true confirms the skip. Skipping writes no batch, so the count stays at 2 and
        // no 宽带 row is left.
        f.prompter.answers = {true};
        list->setCurrentRow(int(column(list->grid(), 1).indexOf(QStringLiteral("宽带"))));
        button("DueSkip")->click();
        QCOMPARE(f.batches(QStringLiteral("宽带")), 2);
        QCOMPARE(column(list->grid(), 1).count(QStringLiteral("宽带")), 0);

        // 稍后: nothing is written; the next login asks again
        list->setCurrentRow(0);
        // 稍后 closes the list; QTRY waits until the feature no longer holds a due list.
        button("DueLater")->click();
        QTRY_VERIFY(!f.feature().dueList());
        QCOMPARE(f.batches(QStringLiteral("报纸")), 0);
        // Both 报纸 occurrences are still due, since 稍后 recorded nothing about them.
        QCOMPARE(RecurringPosting::DueOccurrences(f.book.dm(), today).size(), 2);

        // the page shows the templates with their next dates
        w.runItem(QStringLiteral("周期记账"));
        QTableWidget *grid = f.feature().page()->grid();
        QCOMPARE(column(grid, 0), (QStringList{QStringLiteral("房租"), QStringLiteral("宽带"), QStringLiteral("报纸")}));
        // Row 1 is 宽带. Its occurrences at start, +1 and +2 months were posted, posted and skipped,
        // so its next date is start+3 months.
        QCOMPARE(grid->item(1, 5)->text(), start.addMonths(3).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("自动记账"));
    }

    // At midnight while the program runs, what came due that day is listed.
    void midnightListsWhatCameDue()
    {
        Book f;
        // The template starts tomorrow, so nothing is due at login and no list opens.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        f.monthly(QStringLiteral("房租"), "3000", tomorrow, false);
        f.open();
        QVERIFY(!f.feature().dueList());
        QVERIFY(f.feature().midnightTimer()->isActive());
        // The timer is armed for no more than one day ahead.
        QVERIFY(f.feature().midnightTimer()->remainingTime() <= 24 * 3600 * 1000);
        // Replaces the feature's idea of today, then fires the timer at once with start(0) instead
        // of waiting for midnight.
        f.feature().setToday([tomorrow] { return tomorrow; });
        f.feature().midnightTimer()->start(0);
        QTRY_VERIFY(f.feature().dueList());
        QCOMPARE(f.feature().dueList()->rows().size(), 1);
        // After firing, the timer is armed again for the next midnight.
        QVERIFY(f.feature().midnightTimer()->isActive());
    }

    // 设为周期记账 on an expense of the ledger list makes it a monthly template.
    void makeRecurringFromTheLedger()
    {
        Book f;
        {
            // The entry is posted in its own scope before open(), so the ledger lists it at login
            // and the entry object is gone by then.
            IncomeExpenseEntry e(f.book.dm());
            QVERIFY(e.OpenNew(BusinessKind::Expense, f.category(QStringLiteral("房租"))));
            e.finaId = f.wallet;
            e.batchName = QStringLiteral("交房租");
            e.SetLineAmount(0, yuan("2500"));
            QVERIFY(e.Post());
        }
        TfrmMain &w = f.open();
        f.clickTab(TfrmMain::LedgerIndex);
        ui::LedgerPage *ledger = ui::LedgerFeature::of(w)->page();
        // Selects rows one by one and stops at the first whose batch name is 交房租.
        for (int r = 0; r < ledger->grid()->rowCount(); ++r) {
            ledger->setCurrentRow(r);
            if (ledger->current()->batchName == QStringLiteral("交房租"))
                break;
        }
        // Lets the selection change reach the page before current() is read.
        QCoreApplication::processEvents();
        QCOMPARE(ledger->current()->batchName, QStringLiteral("交房租"));
        QAction *action = f.feature().menuAction();
        QVERIFY(w.ledgerMenu()->actions().contains(action));
        // The menu is never shown, so aboutToShow is emitted by hand; this is when the action's
        // enabled state is decided.
        emit w.ledgerMenu()->aboutToShow();
        QVERIFY(action->isEnabled());

        ui::RecurTemplateDialog *seen = nullptr;
        // The hook runs in place of the user. It checks the dialog came prefilled from the entry:
        // name, amount 2500, a monthly unit and a first date one month after today. It then turns
        // on auto-posting and saves.
        f.feature().page()->setDialogHook([&](ui::RecurTemplateDialog &d) {
            seen = &d;
            QCOMPARE(d.nameEdit()->text(), QStringLiteral("交房租"));
            QCOMPARE(d.amountEdit()->value().toShortString(), QStringLiteral("2500"));
            QCOMPARE(d.unitBox()->currentText(), QStringLiteral("月"));
            QCOMPARE(d.firstDateEdit()->date(), QDate::currentDate().addMonths(1));
            d.autoPostBox()->setChecked(true);
            QVERIFY(d.Save());
        });
        action->trigger();
        QVERIFY(seen);
        // Exactly one template, carrying the entry's 房租 category and the autoPost flag set in the
        // hook.
        const QList<RecurTemplate> all = RecurTemplates::All(f.book.db());
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().lines.first().categoryId, f.category(QStringLiteral("房租")));
        QVERIFY(all.first().autoPost);
        QCOMPARE(f.feature().page()->grid()->rowCount(), 1);
        QVERIFY(f.feature().page()->isVisible());

        // the opening entry of an account cannot be repeated
        f.clickTab(TfrmMain::LedgerIndex);
        // Every ledger row is visited and the menu refreshed for each; only the 开户 row is required
        // to leave the action disabled.
        for (int r = 0; r < ledger->grid()->rowCount(); ++r) {
            ledger->setCurrentRow(r);
            QCoreApplication::processEvents();
            emit w.ledgerMenu()->aboutToShow();
            if (ledger->current()->batchName == QStringLiteral("开户"))
                QVERIFY(!action->isEnabled());
        }
    }

    // The page adds a transfer through the dialog, pauses it and deletes it; the
    // dialog refuses what cannot be posted.
    void pageAddPauseDelete()
    {
        Book f;
        TfrmMain &w = f.open();
        w.runItem(QStringLiteral("周期记账"));
        ui::RecurringPage *page = f.feature().page();
        page->setDialogHook([&](ui::RecurTemplateDialog &d) {
            // Choosing 存款业务 swaps the category box for a second account box.
            d.kindBox()->setCurrentIndex(d.kindBox()->findText(QStringLiteral("存款业务")));
            QVERIFY(d.secondAccountBox()->isVisibleTo(&d));
            QVERIFY(!d.categoryBox()->isVisibleTo(&d));
            // The same account on both sides is refused, and after that a zero amount is refused.
            // prompter.lastText shows the message of each refusal.
            d.accountBox()->setCurrentIndex(d.accountBox()->findText(QStringLiteral("工资卡")));
            d.secondAccountBox()->setCurrentIndex(d.secondAccountBox()->findText(QStringLiteral("工资卡")));
            QVERIFY(!d.Save());
            QCOMPARE(f.prompter.lastText(), QStringLiteral("两个账户不能相同!"));
            d.secondAccountBox()->setCurrentIndex(d.secondAccountBox()->findText(QStringLiteral("钱包")));
            QVERIFY(!d.Save());
            QCOMPARE(f.prompter.lastText(), QStringLiteral("发生金额不能是0!"));
            d.amountEdit()->setValue(yuan("500"));
            // A weekly unit hides the day box.
            d.unitBox()->setCurrentIndex(d.unitBox()->findText(QStringLiteral("周")));
            QVERIFY(!d.dayBox()->isVisibleTo(&d));
            d.everyBox()->setValue(2);
            // The end choice at index 2 takes its count from countBox. The schedule text then ends
            // in 共4次.
            d.endBox()->setCurrentIndex(2);
            d.countBox()->setValue(4);
            QVERIFY(d.Save());
        });
        // Add opens the dialog; the hook above fills it in and saves.
        page->Add();
        QTableWidget *grid = page->grid();
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("存款业务"));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("工资卡 → 钱包"));
        // Matched by pattern because the weekday shown depends on the day the test runs.
        QVERIFY2(QRegularExpression(QStringLiteral("^每2周[一二三四五六日], 共4次$")).match(grid->item(0, 4)->text()).hasMatch(),
                 qPrintable(grid->item(0, 4)->text()));
        QCOMPARE(grid->item(0, 7)->text(), QStringLiteral("进行中"));

        // Pause turns the status to 暂停 and the button's text to 恢复.
        page->findChild<QPushButton *>(QStringLiteral("RecurPause"))->click();
        QCOMPARE(grid->item(0, 7)->text(), QStringLiteral("暂停"));
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("RecurPause"))->text(), QStringLiteral("恢复"));

        // The first delete prompt is answered no and keeps the row; the second is answered yes and
        // removes both the row and the stored template.
        f.prompter.answers = {false, true};
        page->findChild<QPushButton *>(QStringLiteral("RecurDelete"))->click();
        QCOMPARE(grid->rowCount(), 1);
        page->findChild<QPushButton *>(QStringLiteral("RecurDelete"))->click();
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(RecurTemplates::All(f.book.db()).isEmpty());
    }
};

QTEST_MAIN(TestRecurringFeature)
#include "tst_recurringfeature.moc"
