/*
 * Edits one recurring template in a form: kind, accounts or category, amount, the repeat rule, the
 * end condition and flags. The kind box decides the layout. kindChanged switches between two
 * accounts for a transfer or loan and one account with a category for income or expense, and
 * refills those boxes from the data module. value() builds the result from a copy of the template
 * given, so fields the form does not show carry over. Save checks the result, stores it through
 * RecurTemplates::Save, keeps it in m_saved and accepts.
 */
#include "ui/recurring/RecurTemplateDialog.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/entry/SpeciBusiEntry.h"
#include "ui/widgets/MoneyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Kind box values: 1 income, 2 expense, 100 + the business of a transfer or loan.
constexpr int TransferBase = 100;

int kindValue(const RecurTemplate &t)
{
    // For example, a transfer whose stored special kind is 3 gives 103, while an expense gives its
    // stored BusinessKind value.
    return t.prop ? TransferBase + stored(*t.prop) : stored(t.kind);
}

} // namespace

RecurTemplateDialog::RecurTemplateDialog(TDM &dm, const RecurTemplate &t, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_template(t), m_kind(new QComboBox(this)), m_name(new QLineEdit(this)),
      m_accountLabel(new QLabel(this)), m_account(new QComboBox(this)), m_account2Label(new QLabel(this)),
      m_account2(new QComboBox(this)), m_categoryLabel(new QLabel(QStringLiteral("科目:"), this)),
      m_category(new QComboBox(this)), m_linesNote(new QLabel(this)), m_amount(new MoneyEdit(this)),
      m_memo(new QLineEdit(this)), m_every(new QSpinBox(this)), m_unit(new QComboBox(this)),
      m_dayLabel(new QLabel(QStringLiteral("日子:"), this)), m_day(new QSpinBox(this)), m_first(new QDateEdit(this)),
      m_end(new QComboBox(this)), m_endDate(new QDateEdit(this)), m_count(new QSpinBox(this)),
      m_auto(new QCheckBox(QStringLiteral("到期自动记账，不再询问"), this)),
      m_paused(new QCheckBox(QStringLiteral("暂停"), this))
{
    setObjectName(QStringLiteral("RecurTemplateDialog"));
    // An id of 0 marks a template that has not been saved yet.
    setWindowTitle(t.id == 0 ? QStringLiteral("新周期账") : QStringLiteral("修改周期账"));
    m_kind->setObjectName(QStringLiteral("RecurKind"));
    m_kind->addItem(QStringLiteral("收入"), stored(BusinessKind::Income));
    m_kind->addItem(QStringLiteral("支出"), stored(BusinessKind::Expense));
    // Each special kind from Deposit to RepayLending inclusive, by stored value, gets an entry
    // with its caption.
    for (int p = stored(SpecialKind::Deposit); p <= stored(SpecialKind::RepayLending); ++p)
        m_kind->addItem(SpeciBusiEntry::settings(specialKindFromStored(p)).caption, TransferBase + p);
    m_name->setObjectName(QStringLiteral("RecurName"));
    m_name->setMaxLength(50);
    m_account->setObjectName(QStringLiteral("RecurAccount"));
    m_account2->setObjectName(QStringLiteral("RecurAccount2"));
    m_category->setObjectName(QStringLiteral("RecurCategory"));
    m_linesNote->setObjectName(QStringLiteral("RecurLinesNote"));
    m_amount->setObjectName(QStringLiteral("RecurAmount"));
    m_memo->setObjectName(QStringLiteral("RecurMemo"));
    m_every->setObjectName(QStringLiteral("RecurEvery"));
    m_every->setRange(1, 999);
    m_unit->setObjectName(QStringLiteral("RecurUnit"));
    for (RecurUnit u : {RecurUnit::Day, RecurUnit::Week, RecurUnit::Month, RecurUnit::Year})
        m_unit->addItem(RecurRule::unitName(u), int(u));
    m_day->setObjectName(QStringLiteral("RecurDay"));
    // 0 means the last day of the month and is shown as the special text.
    m_day->setRange(0, 31);
    m_day->setSpecialValueText(QStringLiteral("最后一天"));
    m_day->setSuffix(QStringLiteral("日"));
    for (QDateEdit *d : {m_first, m_endDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    m_first->setObjectName(QStringLiteral("RecurFirstDate"));
    m_end->setObjectName(QStringLiteral("RecurEnd"));
    // The index is the end mode: 0 never ends, 1 ends at m_endDate and 2 ends after m_count
    // occurrences; value() reads it the same way.
    m_end->addItems({QStringLiteral("一直重复"), QStringLiteral("到某日为止"), QStringLiteral("共几次")});
    m_endDate->setObjectName(QStringLiteral("RecurEndDate"));
    m_count->setObjectName(QStringLiteral("RecurCount"));
    m_count->setRange(1, 9999);
    m_count->setSuffix(QStringLiteral("次"));
    m_auto->setObjectName(QStringLiteral("RecurAutoPost"));
    m_paused->setObjectName(QStringLiteral("RecurPaused"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类型:"), m_kind);
    form->addRow(QStringLiteral("项目:"), m_name);
    form->addRow(m_accountLabel, m_account);
    form->addRow(m_account2Label, m_account2);
    form->addRow(m_categoryLabel, m_category);
    form->addRow(QString(), m_linesNote);
    form->addRow(QStringLiteral("金额:"), m_amount);
    form->addRow(QStringLiteral("备注:"), m_memo);
    auto *every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("每"), this));
    every->addWidget(m_every);
    every->addWidget(m_unit);
    every->addWidget(m_dayLabel);
    every->addWidget(m_day);
    every->addStretch(1);
    form->addRow(QStringLiteral("周期:"), every);
    form->addRow(QStringLiteral("首次日期:"), m_first);
    auto *end = new QHBoxLayout;
    end->addWidget(m_end);
    end->addWidget(m_endDate);
    end->addWidget(m_count);
    end->addStretch(1);
    form->addRow(QStringLiteral("结束:"), end);
    form->addRow(QString(), m_auto);
    form->addRow(QString(), m_paused);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("RecurOk"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("RecurCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The fields from the template.
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(kindValue(t))));
    // The handlers are connected only at the end, so kindChanged is called here to fill the
    // accounts and categories before the category below is chosen.
    kindChanged();
    m_name->setText(t.name);
    m_memo->setText(t.memo);
    m_amount->setValue(t.amount);
    // When the template has lines, the first line's category is selected, and a category not in
    // the list falls back to the first item.
    if (!t.lines.isEmpty())
        m_category->setCurrentIndex(std::max(0, m_category->findData(t.lines.first().categoryId)));
    m_every->setValue(t.rule.every);
    m_unit->setCurrentIndex(std::max(0, m_unit->findData(int(t.rule.unit))));
    m_day->setValue(t.rule.day);
    // A template with no first date starts today.
    m_first->setDate(t.rule.first.isValid() ? t.rule.first : QDate::currentDate());
    // A count wins over an end date, e.g. count 6 with an end date set selects 共几次.
    m_end->setCurrentIndex(t.rule.count > 0 ? 2 : t.rule.end.isValid() ? 1 : 0);
    // The end fields that are not in use still get defaults, a year after the first date and 12
    // times, so switching the mode shows a filled value.
    m_endDate->setDate(t.rule.end.isValid() ? t.rule.end : m_first->date().addYears(1));
    m_count->setValue(t.rule.count > 0 ? t.rule.count : 12);
    m_auto->setChecked(t.autoPost);
    m_paused->setChecked(t.paused);
    // These two are called by hand for the same reason as kindChanged, to show only the fields
    // that the loaded unit and end mode use.
    unitChanged();
    endChanged();
    // With several lines the entry is posted with its lines as they stand.
    const bool severalLines = t.lines.size() > 1 && !t.prop;
    // The note appears only for a non-transfer template with more than one line, giving their
    // count and the template's total.
    m_linesNote->setText(severalLines ? QStringLiteral("共%1行明细，合计%2元，按原样记账。")
                                            .arg(t.lines.size())
                                            .arg(t.amount.toString(2))
                                      : QString());
    m_linesNote->setVisible(severalLines);
    // For such a template the category, amount and kind are frozen, because value() keeps its
    // lines unchanged.
    m_category->setEnabled(!severalLines);
    m_amount->setReadOnly(severalLines);
    if (severalLines)
        m_kind->setEnabled(false);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &RecurTemplateDialog::kindChanged);
    connect(m_unit, &QComboBox::currentIndexChanged, this, &RecurTemplateDialog::unitChanged);
    connect(m_end, &QComboBox::currentIndexChanged, this, &RecurTemplateDialog::endChanged);
    // Changing the first date moves the day of month along with it, unless the day is 0 for the
    // last day.
    connect(m_first, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_day->value() != 0)
            m_day->setValue(d.day());
    });
}

void RecurTemplateDialog::fillAccounts(QComboBox *box, const QList<AccountRow> &rows, int current)
{
    box->clear();
    for (const AccountRow &a : rows)
        box->addItem(a.name, a.finaId);
    // An id not in the list selects the first item; an empty list leaves nothing chosen.
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

void RecurTemplateDialog::kindChanged()
{
    const int value = m_kind->currentData().toInt();
    // Values above TransferBase are transfers or loans, and their two accounts come from the
    // account types named in their settings.
    const bool transfer = value > TransferBase;
    if (transfer) {
        const SpeciBusiEntry::Settings s = SpeciBusiEntry::settings(specialKindFromStored(value - TransferBase));
        m_accountLabel->setText(s.firstLabel + QLatin1Char(':'));
        m_account2Label->setText(s.secondLabel + QLatin1Char(':'));
        fillAccounts(m_account, SpeciBusiEntry::AccountsOfTypes(m_dm.db(), s.firstTypes), m_template.finaId);
        fillAccounts(m_account2, SpeciBusiEntry::AccountsOfTypes(m_dm.db(), s.secondTypes), m_template.finaId2);
        // The name follows the kind only while it is empty or still one of the two default names.
        if (m_name->text().isEmpty() || m_name->text() == QStringLiteral("新收入")
            || m_name->text() == QStringLiteral("新支出"))
            m_name->setText(s.caption);
    } else {
        // Accounts and category lists are refreshed from the data module each time income or
        // expense is chosen.
        m_dm.RefreshAccounts();
        m_dm.RefreshCategoryLists();
        m_accountLabel->setText(QStringLiteral("账户:"));
        fillAccounts(m_account, m_dm.Accounts(), m_template.finaId);
        // The chosen category id is kept across the refill when the new list still holds it;
        // otherwise the first category is chosen.
        const int current = m_category->currentData().toInt();
        m_category->clear();
        const QList<CategoryRow> &categories
            = value == stored(BusinessKind::Income) ? m_dm.IncomeCategories() : m_dm.ExpenseCategories();
        for (const CategoryRow &c : categories)
            m_category->addItem(c.level == 2 ? QStringLiteral("    ") + c.name : c.name, c.id);
        m_category->setCurrentIndex(std::max(0, m_category->findData(current)));
    }
    m_account2Label->setVisible(transfer);
    m_account2->setVisible(transfer);
    m_categoryLabel->setVisible(!transfer);
    m_category->setVisible(!transfer);
}

void RecurTemplateDialog::unitChanged()
{
    const RecurUnit u = static_cast<RecurUnit>(m_unit->currentData().toInt());
    // Only monthly and yearly rules use a day of month.
    const bool byDay = u == RecurUnit::Month || u == RecurUnit::Year;
    m_dayLabel->setVisible(byDay);
    m_day->setVisible(byDay);
}

void RecurTemplateDialog::endChanged()
{
    m_endDate->setVisible(m_end->currentIndex() == 1);
    m_count->setVisible(m_end->currentIndex() == 2);
}

RecurTemplate RecurTemplateDialog::value() const
{
    // Starting from the template passed in keeps the id and any field the form does not show.
    RecurTemplate t = m_template;
    const int kind = m_kind->currentData().toInt();
    // The special kind is cleared first, so switching a transfer back to income or expense leaves
    // none behind.
    t.prop.reset();
    if (kind > TransferBase) {
        t.prop = specialKindFromStored(kind - TransferBase);
        t.finaId2 = m_account2->currentData().toInt();
        // A transfer keeps no lines, and its amount is the form's.
        t.lines.clear();
        t.amount = m_amount->value();
    } else {
        t.kind = businessKindFromStored(kind);
        t.finaId2 = 0;
        // A template with at most one line gets a single line built from the form, keeping the old
        // line's memo; with several lines the lines stay as they were.
        if (t.lines.size() <= 1) {
            const QString memo = t.lines.isEmpty() ? QString() : t.lines.first().memo;
            t.lines = {{m_category->currentData().toInt(), m_amount->value(), memo}};
        }
    }
    t.finaId = m_account->currentData().toInt();
    t.name = m_name->text().trimmed();
    t.memo = m_memo->text();
    t.rule.unit = static_cast<RecurUnit>(m_unit->currentData().toInt());
    t.rule.every = m_every->value();
    t.rule.first = m_first->date();
    t.rule.day = m_day->value();
    // Daily and weekly rules store the first date's day instead of the hidden box's value.
    if (t.rule.unit == RecurUnit::Day || t.rule.unit == RecurUnit::Week)
        t.rule.day = t.rule.first.day();
    t.rule.end = m_end->currentIndex() == 1 ? m_endDate->date() : QDate();
    t.rule.count = m_end->currentIndex() == 2 ? m_count->value() : 0;
    t.autoPost = m_auto->isChecked();
    t.paused = m_paused->isChecked();
    return t;
}

bool RecurTemplateDialog::Save()
{
    // A failing checkedValue stops the save and leaves the dialog open.
    if (!m_amount->checkedValue())
        return false;
    RecurTemplate t = value();
    if (t.name.isEmpty()) {
        ShowWarning(QStringLiteral("请输入项目名称!"));
        return false;
    }
    // Problem returns a non-empty message for a template it refuses, and that message is shown as
    // it is.
    if (const QString problem = RecurTemplates::Problem(m_dm.db(), t); !problem.isEmpty()) {
        ShowWarning(problem);
        return false;
    }
    // Only an income or expense with one line is refused here, when both that line's amount and
    // the template's amount are zero.
    if (!t.isTransfer() && t.amount.isZero() && t.lines.size() == 1 && t.lines.first().amount.isZero()) {
        ShowWarning(QStringLiteral("发生金额不能是0!"));
        return false;
    }
    // A failed store leaves the dialog open and m_saved untouched.
    if (!RunGuarded([&] { RecurTemplates::Save(m_dm.db(), t); }))
        return false;
    m_saved = t;
    accept();
    return true;
}

} // namespace lumeno::ui
