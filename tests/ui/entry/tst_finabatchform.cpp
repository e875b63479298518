/*
 * Drives the batch income and expense dialog through its own widgets over a temporary book, then
 * checks both what it shows and what it writes to tFinaBatch, tFinaDetail and the account
 * balances. Each test builds a Fixture and opens a TFinaBatchForm on the fixture's data module
 * with OpenNew or OpenEdit. It then works the lines grid through the helpers in the anonymous
 * namespace and presses 确定 or 取消. Those helpers open a cell's editor the way a click does, so the
 * form's own delegates check and commit the typed text. Warnings the form raises are read back
 * from the fixture's RecordingPrompter.
 */
#include "TestSupport.h"

#include "core/data/MoneyOverflow.h"
#include "core/data/Sql.h"
#include "core/entry/Categories.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/entry/CategoryPicker.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/entry/TFinaBatchFormCategoryDelegate.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/InputHint.h"
#include "TestValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;
using lumeno::ui::InputHint;
using lumeno::ui::TFinaBatchForm;

namespace {

using lumeno::test::m;

// A book with its dictionaries loaded and, unless asked otherwise, two accounts: a cash wallet
// opening at 100 and a bank card opening at 1000. The tests keep their ids to choose accounts and
// to read balances. Passing false leaves the book without any account, which noAccount needs in
// order to see OpenNew refuse.
struct Fixture {
    TempBook book;
    RecordingPrompter prompter;
    // Ids returned by Accounts::Save; both stay 0 when the fixture is built without accounts.
    int wallet = 0;
    int bank = 0;

    explicit Fixture(bool accounts = true)
    {
        // Runs before the early return, so the account-free book still has its dictionaries
        // loaded.
        book.dm().LoadDictionaries();
        if (!accounts)
            return;
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                              Money());
    }
    // Looks a category id up by its name in dFinaItemInfo, so the tests need no fixed ids for the
    // seeded categories.
    int category(const QString &name) const
    {
        return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {name}).toInt();
    }
    // Reads the stored running balance CurBal, which each test compares after posting. For
    // example, the wallet's 100 plus an income of 42.5 gives 142.5.
    Money balance(int account) const
    {
        return Money::fromVariant(
            book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {account}));
    }
};

// The grid's QTableView; the helpers and tests act on its model and index widgets directly.
QTableView *view(TFinaBatchForm &form)
{
    return form.linesGrid()->view();
}

// Opens the editor of a line's cell as a click into it does.
QWidget *editCell(TFinaBatchForm &form, int row, int column)
{
    QTableView *v = view(form);
    const QModelIndex cell = v->model()->index(row, column);
    v->setCurrentIndex(cell);
    // edit() on the current index creates the delegate's editor and indexWidget hands it back. The
    // result is null when the cell opens no editor, and callers check for that with QVERIFY.
    v->edit(cell);
    return v->indexWidget(cell);
}

// Types an amount into a line and confirms it with Enter, as the user does.
QLineEdit *typeAmount(TFinaBatchForm &form, int row, const QString &text)
{
    // Column 3 is the amount column, going by the captions 序号, 科目, 摘要, 金额 checked in kindSettings.
    // If no line editor opens there, nullptr is returned so the caller's QVERIFY fails.
    auto *editor = qobject_cast<QLineEdit *>(editCell(form, row, 3));
    if (!editor)
        return nullptr;
    // selectAll makes the typed text replace whatever the cell held, such as an edited batch's
    // stored 20.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // Return is what asks the delegate to commit. A refused text keeps the editor open, which
    // amountThatIsNoNumber relies on when it finds the same editor still current.
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes an accepted amount once the key has been handled.
    QCoreApplication::processEvents();
    return editor;
}

// Text under the OccurBal column. On a new entry it is the running total. In editingABatch it is
// the change against the stored amount, 20 to 25 giving 5.00.
QString footer(TFinaBatchForm &form)
{
    return form.linesGrid()->footerText(QStringLiteral("OccurBal"));
}

} // namespace

// Each slot builds its own Fixture and form, so no book, account or preset carries from one test
// into the next. CategoryPicker's shown hook is process-wide, and every test that sets it clears
// it again.
class TestFinaBatchForm : public QObject
{
    Q_OBJECT
private slots:
    // What each kind brings: title, default name, the presets offered and the account
    // used last time.
    void kindSettings_data()
    {
        // kind is the stored number of a business kind. The rows pair 1 with the income title and
        // 2 with the expense title.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        // The lists give a group's sub-categories before the group itself.
        QTest::newRow("income") << 1 << QStringLiteral("收 入 管 理") << QStringLiteral("新收入")
                                << QStringLiteral("基本工资");
        QTest::newRow("expense") << 2 << QStringLiteral("支 出 管 理") << QStringLiteral("新支出")
                                 << QStringLiteral("早餐");
    }
    void kindSettings()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, category);
        // 3 - kind swaps the two stored kinds, 1 to 2 and 2 to 1, so the other kind's presets can
        // be set and shown not to leak into this form.
        const BusinessKind own = businessKindFromStored(kind);
        const BusinessKind other = businessKindFromStored(3 - kind);
        Fixture f;
        PresetLists &presets = f.book.dm().presets();
        // The own name presets hold two entries and the other kind's list holds one. A count of 2
        // later shows that only the own list reached the name box.
        presets.setList(IncomeExpenseEntry::namePresets(own), {QStringLiteral("超市"), QStringLiteral("出差")});
        presets.setList(IncomeExpenseEntry::namePresets(other), {QStringLiteral("别的")});
        presets.setList(IncomeExpenseEntry::memoPresets(own), {QStringLiteral("早饭"), QStringLiteral("车费")});
        // The own slot points at the bank and the other kind's slot at the wallet. Finding the
        // bank selected therefore shows the form reads its own kind's slot.
        presets.setAccountSlot(IncomeExpenseEntry::accountSlot(own), f.bank);
        presets.setAccountSlot(IncomeExpenseEntry::accountSlot(other), f.wallet);

        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(own));
        QVERIFY(form.isVisible());
        QCOMPARE(form.titleLabel()->text(), title);
        QCOMPARE(form.nameBox()->currentText(), name);
        QCOMPARE(form.nameBox()->count(), 2);
        QCOMPARE(form.nameBox()->itemText(1), QStringLiteral("出差"));
        QVERIFY(form.nameBox()->toolTip().contains(QStringLiteral("超市逛街")));
        QCOMPARE(form.accountBox()->finaId(), f.bank);
        QCOMPARE(form.accountBox()->allowedTypes(),
                 (QList<AccountType>{AccountType::Cash, AccountType::Bank, AccountType::Debt}));
        QVERIFY(form.accountBox()->isEnabled());
        QCOMPARE(form.dateEdit()->date(), QDate::currentDate());
        QCOMPARE(form.dateEdit()->displayFormat(), QStringLiteral("yyyy-MM-dd"));

        // One line to begin with, on the first category of the kind's list.
        ui::DataGrid *lines = form.linesGrid();
        // OpenNew starts with one line, numbered 1, whose category is the first entry of the
        // kind's list. As the data rows note, that entry is a sub-category.
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lines->displayText(0, 0), QStringLiteral("1"));
        QCOMPARE(lines->displayText(0, 1), category);
        // Column 2's pickNames come from the own memo presets. incomeOfTwoLines sets none, and
        // there the memo cell opens a plain QLineEdit.
        QCOMPARE(lines->columns()[2].pickNames, (QStringList{QStringLiteral("早饭"), QStringLiteral("车费")}));
        // The label drops trailing zeros while the footer keeps two decimals: 0 元 against 0.00
        // here, and 42.5 元 against 42.50 in the next test.
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("0 元"));
        QCOMPARE(footer(form), QStringLiteral("0.00"));
        QStringList captions;
        for (const ui::GridColumn &c : lines->columns())
            captions << c.caption;
        QCOMPARE(captions, (QStringList{QStringLiteral("序号"), QStringLiteral("科目"), QStringLiteral("摘要"),
                                        QStringLiteral("金额")}));
    }

    // An income of two lines typed into the grid: the footer and the label follow every
    // amount, and 确定 writes exactly that.
    void incomeOfTwoLines()
    {
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Income));
        // The account is chosen explicitly so that the balance read after posting is the wallet's.
        form.accountBox()->setFinaId(f.wallet);
        QVERIFY(typeAmount(form, 0, QStringLiteral("30")));
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("30 元"));
        QCOMPARE(footer(form), QStringLiteral("30.00"));

        // Adding a line makes it the grid's current row and numbers it 2.
        QTest::mouseClick(form.addButton(), Qt::LeftButton);
        QCOMPARE(form.linesGrid()->rowCount(), 2);
        QCOMPARE(form.linesGrid()->currentRow(), 1);
        QCOMPARE(form.linesGrid()->displayText(1, 0), QStringLiteral("2"));
        QVERIFY(typeAmount(form, 1, QStringLiteral("12.5")));
        // 30 + 12.5 = 42.5, shown without trailing zeros in the label and with two decimals in the
        // footer.
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("42.5 元"));
        QCOMPARE(footer(form), QStringLiteral("42.50"));

        // Without memo presets the cell is plain text.
        auto *memoCell = qobject_cast<QLineEdit *>(editCell(form, 0, 2));
        QVERIFY(memoCell);
        // Only the open editor's text is set, with no Enter. The stored 30/奖金 shows that 确定 still
        // takes the memo from the editor.
        memoCell->setText(QStringLiteral("奖金"));
        form.nameBox()->setEditText(QStringLiteral("年终"));
        form.memoEdit()->setPlainText(QStringLiteral("公司发放"));
        form.dateEdit()->setDate(QDate(2026, 3, 8));
        QTest::mouseClick(form.okButton(), Qt::LeftButton);

        // A successful post both hides the form and closes it, so isOpen turns false as well as
        // isVisible.
        QVERIFY(form.isHidden());
        QVERIFY(!form.isOpen());
        // The wallet's opening 100 plus the two-line income of 42.5.
        QCOMPARE(f.balance(f.wallet), m("142.5"));
        // Batches named 开户 are skipped, leaving the batch this test posted as the one row read.
        QSqlQuery b = sql::exec(f.book.db(),
                                QStringLiteral("select OccurBal, BatchName, MyMemo, BusiDate, FinaItemType, BatchNo "
                                               "from tFinaBatch where BatchName<>'开户'"));
        QVERIFY(b.next());
        QCOMPARE(Money::fromVariant(b.value(0)), m("42.5"));
        QCOMPARE(b.value(1).toString(), QStringLiteral("年终"));
        QCOMPARE(b.value(2).toString(), QStringLiteral("公司发放"));
        QCOMPARE(sql::parseDateTime(b.value(3)).date(), QDate(2026, 3, 8));
        // FinaItemType 1 is stored for an income, the same number kindSettings uses for that kind.
        QCOMPARE(b.value(4).toInt(), 1);
        QSqlQuery l = sql::exec(
            f.book.db(), QStringLiteral("select OccurBal, MyMemo from tFinaDetail where BatchNo=? order by RecNo"),
            {b.value(5)});
        QStringList lines;
        // Lines are read back in RecNo order as amount/memo. The second line's empty memo leaves
        // nothing after the slash.
        while (l.next())
            lines << Money::fromVariant(l.value(0)).toShortString() + QLatin1Char('/') + l.value(1).toString();
        QCOMPARE(lines, (QStringList{QStringLiteral("30/奖金"), QStringLiteral("12.5/")}));
    }

    // Text that is no number is refused in the cell with a hint, never stored, and keeps
    // 确定 from writing until it is put right.
    void amountThatIsNoNumber()
    {
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Expense));
        // The form is shown and activated so that focus, the editor and the hint note behave as
        // they do on screen.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *editor = typeAmount(form, 0, QStringLiteral("12a"));
        QVERIFY(editor);
        // The refused editor is still the current cell's widget, because Return did not close it.
        QCOMPARE(view(form)->indexWidget(view(form)->currentIndex()), editor);
        QVERIFY(InputHint::isMarked(editor));
        QCOMPARE(editor->toolTip(), InputHint::notANumber());
        // The line's amount stays an empty Money, so the total stays at 0 元.
        QCOMPARE(form.entry().lines()[0].amount, Money());
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("0 元"));

        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QVERIFY(form.isOpen());
        // After 确定 is refused, the form-level note repeats the cell's hint.
        QLabel *note = InputHint::note(&form);
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), InputHint::notANumber());
        // Counts expense batches; it stays 0 because the refused 确定 wrote nothing.
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=2")).toInt(), 0);

        // Correcting the text in the still-open editor is enough. The next 确定 takes 12, and the
        // wallet goes from 100 to 88.
        editor->setText(QStringLiteral("12"));
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isHidden());
        QCOMPARE(f.balance(f.wallet), m("88"));
    }

    // Amounts beyond the limit are refused in the field, naming the limit, and 确定 then
    // writes nothing; the limit itself is taken, and two lines of it add up exactly.
    void amountBeyondTheLimit_data()
    {
        QTest::addColumn<QString>("text");
        // The rows are fifteen and sixteen integer digits, one amount just above
        // 999,999,999,999.9999 written with group separators, and a negative amount whose size
        // passes the limit.
        QTest::newRow("fifteen digits") << QStringLiteral("900000000000000");
        QTest::newRow("sixteen digits") << QStringLiteral("9000000000000000");
        QTest::newRow("just above the limit") << QStringLiteral("1,000,000,000,000");
        QTest::newRow("negative") << QStringLiteral("-1000000000000.5");
    }
    void amountBeyondTheLimit()
    {
        QFETCH(QString, text);
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Expense));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *editor = typeAmount(form, 0, text);
        QVERIFY(editor);
        // The hint names the limit, 999,999,999,999.9999, which the end of this test shows being
        // taken.
        QCOMPARE(editor->toolTip(), MoneyOverflow::tooLargeMessage());
        QVERIFY(editor->toolTip().contains(QStringLiteral("999,999,999,999.9999")));
        QCOMPARE(form.entry().lines()[0].amount, Money());
        // Adding a line is refused while the current amount is out of range, so the entry still
        // holds one line.
        QTest::mouseClick(form.addButton(), Qt::LeftButton);
        QCOMPARE(form.entry().lines().size(), 1);

        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isOpen());
        QCOMPARE(InputHint::note(&form)->text(), MoneyOverflow::tooLargeMessage());
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=2")).toInt(), 0);
        // Nothing was posted, so the wallet keeps its opening 100.
        QCOMPARE(f.balance(f.wallet), m("100"));

        // The limit is set on the open editor, then the add button commits it and gives a second
        // line. The same amount is typed into that line with group separators.
        editor->setText(QStringLiteral("999999999999.9999"));
        QTest::mouseClick(form.addButton(), Qt::LeftButton);
        typeAmount(form, 1, QStringLiteral("999,999,999,999.9999"));
        // Two lines at the limit add up exactly, with no rounding: 999999999999.9999 × 2 =
        // 1999999999999.9998.
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("1999999999999.9998 元"));
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isHidden());
        // An expense of that total takes the wallet from 100 to 100 − 1999999999999.9998.
        QCOMPARE(f.balance(f.wallet), m("100") - m("1999999999999.9998"));
    }

    // Lines come and go only by the buttons and their keys; without a line nothing is
    // written and the dialog stays as it is.
    void addingAndRemovingLines()
    {
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Expense));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.addButton()->text(), QStringLiteral("增加(&I)"));
        QCOMPARE(form.removeButton()->text(), QStringLiteral("删除(&D)"));
        QVERIFY(typeAmount(form, 0, QStringLiteral("5")));
        QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(form.linesGrid()->rowCount(), 2);
        // Alt+I is the caption's own key.
        QCOMPARE(form.addButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_I));
        QTest::mouseClick(form.addButton(), Qt::LeftButton);
        QCOMPARE(form.linesGrid()->rowCount(), 3);
        QVERIFY(typeAmount(form, 2, QStringLiteral("7")));
        // The lines hold 5, nothing and 7, for a total of 12 元.
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("12 元"));

        form.linesGrid()->setCurrentRow(0);
        // Ctrl+D removes the current line, row 0 with its 5, leaving the empty line and the 7. Row
        // numbers are counted again, so the former third line now reads 2.
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(form.linesGrid()->rowCount(), 2);
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("7 元"));
        QCOMPARE(form.linesGrid()->displayText(1, 0), QStringLiteral("2"));
        QTest::mouseClick(form.removeButton(), Qt::LeftButton);
        QTest::mouseClick(form.removeButton(), Qt::LeftButton);
        // Two more removals empty the grid, and the remove button is then disabled.
        QCOMPARE(form.linesGrid()->rowCount(), 0);
        QVERIFY(!form.removeButton()->isEnabled());
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("0 元"));

        form.nameBox()->setEditText(QStringLiteral("留着"));
        // Cleared so that the size check counts only the prompt this 确定 raises.
        f.prompter.shown.clear();
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        // Exactly one Warning is expected, with the no-line text and the 友情提示 caption. The dialog
        // keeps the name typed into it.
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.prompter.shown[0].icon, Prompter::Icon::Warning);
        QCOMPARE(f.prompter.shown[0].caption, QStringLiteral("友情提示"));
        QCOMPARE(f.prompter.lastText(), IncomeExpenseEntry::noLineWarning());
        QVERIFY(form.isVisible());
        QVERIFY(form.isOpen());
        QCOMPARE(form.nameBox()->currentText(), QStringLiteral("留着"));
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=2")).toInt(), 0);

        // 取消 hides and closes the form, and nothing is written.
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
        QVERIFY(form.isHidden());
        QVERIFY(!form.isOpen());
    }

    // The category cell: a ten-row drop-down with the top-level categories in red bold,
    // and a button to the picker; the category taken last is the one a new line gets.
    void categoryCell()
    {
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Expense));
        // Column 1 is the category column, and its editor is a combo named categoryEditor.
        auto *combo = qobject_cast<QComboBox *>(editCell(form, 0, 1));
        QVERIFY(combo);
        QCOMPARE(combo->objectName(), QStringLiteral("categoryEditor"));
        QCOMPARE(combo->maxVisibleItems(), 10);
        // findData looks items up by category id, which is the data each combo item carries.
        const int dining = combo->findData(f.category(QStringLiteral("餐饮")));
        const int lunch = combo->findData(f.category(QStringLiteral("午餐")));
        // The sub-category 午餐 is listed before its group 餐饮.
        QVERIFY(lunch >= 0 && dining > lunch);
        QCOMPARE(combo->currentIndex(), combo->findData(f.category(QStringLiteral("早餐"))));
        // Sub-categories are indented by four spaces. Top-level items carry the delegate's
        // topLevelColor and a bold font, while sub-categories carry no foreground role at all.
        QCOMPARE(combo->itemText(lunch), QStringLiteral("    午餐"));
        QCOMPARE(combo->itemData(dining, Qt::ForegroundRole).value<QBrush>().color(),
                 ui::TFinaBatchFormCategoryDelegate::topLevelColor());
        QVERIFY(combo->itemData(dining, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!combo->itemData(lunch, Qt::ForegroundRole).isValid());

        combo->setCurrentIndex(lunch);
        // activated is emitted by hand because setCurrentIndex alone does not emit it, and the
        // line's category follows that signal.
        emit combo->activated(lunch);
        QCOMPARE(form.entry().lines()[0].categoryId, f.category(QStringLiteral("午餐")));
        QCOMPARE(form.linesGrid()->displayText(0, 1), QStringLiteral("午餐"));

        // The picker, driven as the user would: a sub-category of another parent.
        const int taxi = f.category(QStringLiteral("打车"));
        QVERIFY(taxi > 0);
        QString offered;
        // The hook runs once the picker is shown and acts as the user. It records the child the
        // picker first offered, selects taxi under its parent by id, and confirms.
        ui::CategoryPicker::setShownHook([&](ui::CategoryPicker &picker) {
            offered = picker.childList()->currentItem() ? picker.childList()->currentItem()->text() : QString();
            // taxi's parent is read from FinaItemGroup, so that the hook can select both lists by
            // id.
            const int traffic
                = f.book.scalar(QStringLiteral("select FinaItemGroup from dFinaItemInfo where FinaItemID=?"), {taxi})
                      .toInt();
            for (int i = 0; i < picker.parentList()->count(); ++i)
                if (picker.parentList()->item(i)->data(Qt::UserRole).toInt() == traffic)
                    picker.parentList()->setCurrentRow(i);
            for (int i = 0; i < picker.childList()->count(); ++i)
                if (picker.childList()->item(i)->data(Qt::UserRole).toInt() == taxi)
                    picker.childList()->setCurrentRow(i);
            picker.confirm();
        });
        combo = qobject_cast<QComboBox *>(editCell(form, 0, 1));
        QToolButton *button = combo->findChild<QToolButton *>(QStringLiteral("categoryPickButton"));
        QVERIFY(button);
        // The editor covers its whole cell, and the chosen name stays readable left of the button.
        form.resize(900, 600);
        // The form is shown at a fixed size so its geometry is real. QTRY_VERIFY waits until the
        // pick button has been laid out visible.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(button->isVisible());
        QVERIFY(combo->width() >= view(form)->columnWidth(1) - 1); // less the grid line
        // The button's left edge must lie at least 4 pixels past the width of the chosen name, so
        // the name is not covered.
        QVERIFY2(button->geometry().left() >= combo->fontMetrics().horizontalAdvance(combo->currentText()) + 4,
                 qPrintable(QStringLiteral("button at %1 of %2").arg(button->geometry().left()).arg(combo->width())));
        button->click();
        // Cleared at once so that no later picker confirms by itself.
        ui::CategoryPicker::setShownHook({});
        // The picker opened on the line's current category, 午餐.
        QCOMPARE(offered, QStringLiteral("午餐"));
        QCOMPARE(form.entry().lines()[0].categoryId, taxi);
        QCOMPARE(form.linesGrid()->displayText(0, 1), QStringLiteral("打车"));
        // Confirming the picker closes the cell's editor.
        QVERIFY(!view(form)->indexWidget(view(form)->currentIndex()));
        // The category taken last, taxi, becomes the new line's category and also the form's
        // current category.
        form.AddLine();
        QCOMPARE(form.entry().lines()[1].categoryId, taxi);
        QCOMPARE(form.currentCategory(), taxi);
    }

    void categoryOutsideTheList_data()
    {
        QTest::addColumn<bool>("deletedSince");
        // In the first row the category comes from the other kind through the picker. In the
        // second it was valid when posted and has been deleted since.
        QTest::newRow("picked from the other kind") << false;
        QTest::newRow("deleted since it was stored") << true;
    }
    // A category the kind's drop-down does not hold stays the line's own when the user
    // enters and leaves its cell: it is shown by its name and written with its amount.
    void categoryOutsideTheList()
    {
        QFETCH(bool, deletedSince);
        // Category 900 has type 3 and group 0, and 901 has type 1 under it. The expense drop-down
        // then lacks 901, yet the picker still reaches it through 900.
        Fixture f;
        // An income sub-category under a group that serves both kinds.
        f.book.exec(QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemName, "
                                   "FinaItemLevel, IsDel, RecNo) values(900, 3, 0, '人情', 1, 0, 900), "
                                   "(901, 1, 900, '红包', 2, 0, 900)"));
        TFinaBatchForm form(f.book.dm());
        int category = 901;
        // An expense of 20 on 午餐 is posted through IncomeExpenseEntry, and 午餐 is then marked
        // deleted. The form reopens the newest batch, and 25 is typed over the 20.
        if (deletedSince) {
            category = f.category(QStringLiteral("午餐"));
            IncomeExpenseEntry e(f.book.dm());
            QVERIFY(e.OpenNew(BusinessKind::Expense, category));
            e.finaId = f.wallet;
            e.SetLineAmount(0, m("20"));
            QVERIFY(e.Post());
            Categories::SetDeleted(f.book.dm(), category, true);
            QVERIFY(form.OpenEdit(f.book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt()));
            QVERIFY(typeAmount(form, 0, QStringLiteral("25")));
        } else {
            QVERIFY(form.OpenNew(BusinessKind::Expense));
            form.accountBox()->setFinaId(f.wallet);
            QVERIFY(typeAmount(form, 0, QStringLiteral("25")));
            // The hook selects group 900 and child 901 by id and confirms.
            ui::CategoryPicker::setShownHook([](ui::CategoryPicker &picker) {
                for (int i = 0; i < picker.parentList()->count(); ++i)
                    if (picker.parentList()->item(i)->data(Qt::UserRole).toInt() == 900)
                        picker.parentList()->setCurrentRow(i);
                for (int i = 0; i < picker.childList()->count(); ++i)
                    if (picker.childList()->item(i)->data(Qt::UserRole).toInt() == 901)
                        picker.childList()->setCurrentRow(i);
                picker.confirm();
            });
            auto *combo = qobject_cast<QComboBox *>(editCell(form, 0, 1));
            QVERIFY(combo);
            combo->findChild<QToolButton *>(QStringLiteral("categoryPickButton"))->click();
            ui::CategoryPicker::setShownHook({});
        }
        const QString name = deletedSince ? QStringLiteral("午餐") : QStringLiteral("红包");
        QCOMPARE(form.entry().lines()[0].categoryId, category);
        QCOMPARE(form.linesGrid()->displayText(0, 1), name);
        // Only the deleted category is painted in deletedColor; the picked income category carries
        // no such colour.
        const QVariant colour = view(form)->model()->index(0, 1).data(Qt::ForegroundRole);
        QCOMPARE(colour.isValid()
                     && colour.value<QBrush>().color() == ui::TFinaBatchFormCategoryDelegate::deletedColor(),
                 deletedSince);

        // Entering the cell and leaving it changes nothing.
        auto *combo = qobject_cast<QComboBox *>(editCell(form, 0, 1));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), name);
        // 确定 is clicked with the category editor still open, so leaving the cell must keep the
        // line's category.
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isHidden());
        // OccurBal here reads back as the amount times 10000, so 25 gives 250000; the category id
        // comes before the slash.
        QCOMPARE(f.book
                     .scalar(QStringLiteral("select FinaItemID||'/'||OccurBal from tFinaDetail where BatchNo="
                                            "(select max(BatchNo) from tFinaBatch)"))
                     .toString(),
                 QStringLiteral("%1/250000").arg(category));
        // The wallet's 100 less 25 in both rows. In the deleted case the edited batch replaces its
        // earlier 20.
        QCOMPARE(f.balance(f.wallet), m("75"));
    }

    // A line with an amount but no category refuses 确定 and takes the cursor to its
    // category; a line with neither is dropped as before.
    void amountWithoutACategory()
    {
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Expense));
        form.accountBox()->setFinaId(f.wallet);
        QVERIFY(typeAmount(form, 0, QStringLiteral("5")));
        form.AddLine();
        form.AddLine();
        // setData with "0" clears a row's category directly in the model, leaving rows 1 and 2
        // without one.
        QAbstractItemModel *grid = view(form)->model();
        QVERIFY(grid->setData(grid->index(1, 1), QStringLiteral("0")));
        QVERIFY(grid->setData(grid->index(2, 1), QStringLiteral("0")));
        // Row 1 gets 7 and no category. Row 2 keeps neither, which is the line a post drops.
        QVERIFY(typeAmount(form, 1, QStringLiteral("7")));

        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isVisible() && form.isOpen());
        // The warning counts rows from 1, so grid row 1 is reported as 第2行.
        QCOMPARE(f.prompter.lastText(), QStringLiteral("第2行还没有选择科目!"));
        // The cursor is moved to row 1's category cell with its combo open, ready for a choice.
        QCOMPARE(view(form)->currentIndex(), grid->index(1, 1));
        auto *combo = qobject_cast<QComboBox *>(view(form)->indexWidget(grid->index(1, 1)));
        QVERIFY(combo);
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=2")).toInt(), 0);

        const int lunch = combo->findData(f.category(QStringLiteral("午餐")));
        combo->setCurrentIndex(lunch);
        emit combo->activated(lunch);
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isHidden());
        // Two detail lines are written, 5 and 7 at 10000 per unit, and the empty row is left out.
        // The wallet ends at 100 − 12 = 88.
        QCOMPARE(f.book
                     .scalar(QStringLiteral("select group_concat(OccurBal, ',') from tFinaDetail where BatchNo="
                                            "(select max(BatchNo) from tFinaBatch)"))
                     .toString(),
                 QStringLiteral("50000,70000"));
        QCOMPARE(f.balance(f.wallet), m("88"));
    }

    // A write the engine refuses leaves every line of the dialog in place, the one that
    // would be dropped included, so that 确定 can simply be tried again.
    void failedWriteKeepsTheLines()
    {
        Fixture f;
        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenNew(BusinessKind::Expense));
        form.accountBox()->setFinaId(f.wallet);
        QVERIFY(typeAmount(form, 0, QStringLiteral("30")));
        form.AddLine();
        QAbstractItemModel *grid = view(form)->model();
        // Row 1 has no category and no amount, so it is the line a post would drop.
        QVERIFY(grid->setData(grid->index(1, 1), QStringLiteral("0")));
        // The trigger aborts every insert into tFinaBatch, so the write fails inside the database.
        f.book.exec(QStringLiteral("create trigger refuse before insert on tFinaBatch "
                                   "begin select raise(abort, 'disk is full'); end"));

        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        // A failed write is reported with a Critical prompt, and the form stays open.
        QCOMPARE(f.prompter.shown.last().icon, Prompter::Icon::Critical);
        QVERIFY(form.isVisible() && form.isOpen());
        // Both lines remain, the empty one included, and the total and the wallet are unchanged.
        QCOMPARE(form.linesGrid()->rowCount(), 2);
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("30 元"));
        QCOMPARE(f.balance(f.wallet), m("100"));

        f.book.exec(QStringLiteral("drop trigger refuse"));
        // With the trigger gone, the same 确定 succeeds. It writes one detail line for 30, drops the
        // empty row, and leaves the wallet at 100 − 30 = 70.
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isHidden());
        QCOMPARE(f.book
                     .scalar(QStringLiteral("select count(*) from tFinaDetail where BatchNo="
                                            "(select max(BatchNo) from tFinaBatch)"))
                     .toInt(),
                 1);
        QCOMPARE(f.balance(f.wallet), m("70"));
    }

    // Editing keeps the account and the time of day; a changed date moves only the date.
    void editingABatch()
    {
        Fixture f;
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenNew(BusinessKind::Expense, f.category(QStringLiteral("午餐"))));
        e.finaId = f.bank;
        // A time of day is set so that the later BusiDate check can show the time kept while the
        // date moves.
        e.busiDate = QDateTime(QDate(2026, 5, 4), QTime(18, 30, 5));
        e.SetLineAmount(0, m("20"));
        QVERIFY(e.Post());
        const int batchNo = f.book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();

        TFinaBatchForm form(f.book.dm());
        QVERIFY(form.OpenEdit(batchNo));
        QCOMPARE(form.titleLabel()->text(), QStringLiteral("支 出 管 理"));
        QCOMPARE(form.accountBox()->finaId(), f.bank);
        // The account box is disabled when editing, so the batch stays on the bank.
        QVERIFY(!form.accountBox()->isEnabled());
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("20 元"));
        // The footer starts at 0.00 against the stored 20, while the label shows the whole 20 元.
        QCOMPARE(footer(form), QStringLiteral("0.00"));
        // A day that does not exist cannot be typed in.
        form.dateEdit()->setDate(QDate(2026, 2, 10));
        // 30 is typed into the day section of a month with fewer days. The test only expects a
        // valid date in the same month with a day of at most 28, so the impossible day is never
        // taken.
        form.dateEdit()->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(form.dateEdit(), QStringLiteral("30"));
        // Taken in as leaving the field does (Enter here would post the entry).
        form.dateEdit()->interpretText();
        QVERIFY(form.entry().busiDate.isValid());
        QCOMPARE(form.entry().busiDate.date().month(), 2);
        QVERIFY(form.entry().busiDate.date().day() <= 28);
        form.dateEdit()->setDate(QDate(2026, 5, 2));
        QVERIFY(typeAmount(form, 0, QStringLiteral("25")));
        QCOMPARE(form.totalLabel()->text(), QStringLiteral("25 元"));
        // Changing 20 to 25 shows 25 元 in the label and the difference, 5.00, in the footer. The
        // bank then goes from 1000 to 1000 − 25 = 975.
        QCOMPARE(footer(form), QStringLiteral("5.00"));
        QVERIFY(form.Post());
        // Only the date part changes; the stored 18:30:05 is kept.
        QCOMPARE(f.book.scalar(QStringLiteral("select BusiDate from tFinaBatch where BatchNo=?"), {batchNo}).toString(),
                 QStringLiteral("2026-05-02 18:30:05"));
        QCOMPARE(f.balance(f.bank), m("975"));
    }

    void noAccount()
    {
        Fixture f(false);
        TFinaBatchForm form(f.book.dm());
        // With no account, OpenNew returns false, the form stays hidden, and one warning points to
        // account management.
        QVERIFY(!form.OpenNew(BusinessKind::Income));
        QVERIFY(form.isHidden());
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.prompter.shown[0].icon, Prompter::Icon::Warning);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("请在[我的账户]-->[账户管理]处，先登记账户!"));
    }
};

// QTEST_MAIN creates the application the widget tests need and runs each private slot, data-driven
// ones once per row. The moc include adds the Q_OBJECT code for the class defined in this file.
QTEST_MAIN(TestFinaBatchForm)
#include "tst_finabatchform.moc"
