/*
 * Drives a SpeciBusiEntry through a plain form. An Open call loads the entry, shown() copies its
 * fields into the widgets and shows the form, and each widget's change signal then writes straight
 * back into the entry. m_loading is raised while shown() fills the widgets, so those signals do
 * not echo the loaded values back. Post checks the amount, lets the entry post, and on a refused
 * field moves the focus there. closeEntry closes the entry, clears m_target and hides the form.
 */
#include "ui/entry/TSpeciBusiForm.h"

#include "core/data/TDM.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/EntryKeys.h"
#include "ui/widgets/MoneyEdit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Alike to the income and expense dialog; the title's colour tells transfers, loans and
// repayments apart.
const QString kStyle = QStringLiteral(
    "QWidget#TSpeciBusiForm { background: #ffffff; border-left: 1px solid #dfe3e8; }"
    "QLabel#SpeciBusiTitle { font-size: 15pt; font-weight: bold; padding: 4px 0px 8px 0px; color: #1f5fbf; }"
    "QLabel#SpeciBusiTitle[group=\"loan\"] { color: #b35c00; }"
    "QLabel#SpeciBusiTitle[group=\"repay\"] { color: #2e7d32; }"
    "QPushButton#SpeciBusiOk { background: #1a5fb4; color: #ffffff; border: none; font-weight: bold; }"
    "QPushButton#SpeciBusiOk:hover { background: #174f97; }"
    "QPushButton#SpeciBusiOk:focus { background: #0f447f; border: 2px solid #9cc2f2; }");

// Repayment is tested first, so a repayment kind gets "repay" whatever isLoan says of it; the
// string is matched by the style sheet's group selectors on the title.
QString titleGroup(SpecialKind kind)
{
    if (isRepayment(kind))
        return QStringLiteral("repay");
    return isLoan(kind) ? QStringLiteral("loan") : QStringLiteral("transfer");
}

} // namespace

TSpeciBusiForm::TSpeciBusiForm(TDM &dm, QWidget *parent)
    : QWidget(parent), m_entry(dm), m_title(new QLabel(this)), m_date(new QDateEdit(this)),
      m_amount(new MoneyEdit(this)), m_firstLabel(new QLabel(this)), m_first(new TFinaDBComboBox(this)),
      m_secondLabel(new QLabel(this)), m_second(new TFinaDBComboBox(this)), m_memo(new QPlainTextEdit(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)), m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TSpeciBusiForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kStyle);

    m_title->setObjectName(QStringLiteral("SpeciBusiTitle"));
    m_title->setAlignment(Qt::AlignCenter);

    m_date->setObjectName(QStringLiteral("SpeciBusiDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // Only the date part comes from the editor; the time the entry already holds is kept. Invalid
    // dates are ignored.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_loading && d.isValid())
            m_entry.busiDate = QDateTime(d, m_entry.busiDate.time());
    });

    m_firstLabel->setObjectName(QStringLiteral("SpeciBusiFirstLabel"));
    m_first->setObjectName(QStringLiteral("SpeciBusiFirstAccount"));
    // Each account box writes its own side: the first into finaId, the second into finaId2.
    connect(m_first, &TFinaDBComboBox::finaIdChanged, this, [this](int id) {
        if (!m_loading)
            m_entry.finaId = id;
    });
    m_secondLabel->setObjectName(QStringLiteral("SpeciBusiSecondLabel"));
    m_second->setObjectName(QStringLiteral("SpeciBusiSecondAccount"));
    connect(m_second, &TFinaDBComboBox::finaIdChanged, this, [this](int id) {
        if (!m_loading)
            m_entry.finaId2 = id;
    });

    m_amount->setObjectName(QStringLiteral("SpeciBusiAmount"));
    // The amount is shown and edited with three decimals.
    m_amount->setDecimals(3);
    connect(m_amount, &MoneyEdit::valueChanged, this, [this](Money value) {
        if (!m_loading)
            m_entry.amount = value;
    });

    m_memo->setObjectName(QStringLiteral("SpeciBusiMemo"));
    m_memo->setTabChangesFocus(true);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_entry.memo = m_memo->toPlainText();
    });

    m_ok->setObjectName(QStringLiteral("SpeciBusiOk"));
    m_cancel->setObjectName(QStringLiteral("SpeciBusiCancel"));
    // Neither button is auto-default, so focusing one does not make it the default for Enter; the
    // keys are left to EntryKeys::Install below.
    for (QPushButton *b : {m_ok, m_cancel})
        b->setAutoDefault(false);
    // Post runs inside ActionList::Guarded rather than being connected directly.
    connect(m_ok, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { Post(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &TSpeciBusiForm::Cancel);

    // Laid out as the income and expense dialog: two label and field pairs a row.
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(4);
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(new QLabel(QStringLiteral("元"), this));
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("发生日期:"), this), 0, 0);
    fields->addWidget(m_date, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("金额"), this), 0, 2);
    fields->addLayout(amountRow, 0, 3);
    fields->addWidget(m_firstLabel, 1, 0);
    fields->addWidget(m_first, 1, 1);
    fields->addWidget(m_secondLabel, 1, 2);
    fields->addWidget(m_second, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    EntryKeys::Install(this, m_ok, m_cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("备注:"), this));
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
}

bool TSpeciBusiForm::OpenNew(SpecialKind busiProp)
{
    // A refused open still goes through closeEntry, which also hides the form, so nothing
    // half-loaded stays visible.
    if (!m_entry.OpenNew(busiProp)) {
        closeEntry();
        return false;
    }
    // A new record has no target, so targetSpeciId reads 0.
    m_target = 0;
    shown();
    return true;
}

bool TSpeciBusiForm::OpenEdit(int speciId)
{
    if (!m_entry.OpenEdit(speciId)) {
        closeEntry();
        return false;
    }
    m_target = speciId;
    shown();
    return true;
}

bool TSpeciBusiForm::OpenRepay(int speciId)
{
    if (!m_entry.OpenRepay(speciId)) {
        closeEntry();
        return false;
    }
    // Negative ids, which name no existing record, give a target of 0; a real loan id becomes the
    // target being repaid.
    m_target = speciId > 0 ? speciId : 0;
    shown();
    return true;
}

void TSpeciBusiForm::shown()
{
    // The kind's settings supply the title, both account labels and the account types each box may
    // offer.
    const SpeciBusiEntry::Settings s = SpeciBusiEntry::settings(m_entry.busiProp());
    m_title->setText(s.title);
    // After the dynamic property changes, unpolish and polish make the style sheet re-evaluate its
    // [group=...] selectors; without them the title keeps its previous colour.
    m_title->setProperty("group", titleGroup(m_entry.busiProp()));
    m_title->style()->unpolish(m_title);
    m_title->style()->polish(m_title);
    m_firstLabel->setText(s.firstLabel);
    m_secondLabel->setText(s.secondLabel);
    m_first->setAllowedTypes(s.firstTypes);
    m_second->setAllowedTypes(s.secondTypes);

    // Held only around the widget setters, so the change handlers in the constructor ignore these
    // loaded values.
    m_loading = true;
    m_date->setDate(m_entry.busiDate.date());
    m_first->setFinaId(m_entry.finaId);
    m_second->setFinaId(m_entry.finaId2);
    m_amount->setValue(m_entry.amount);
    m_memo->setPlainText(m_entry.memo);
    m_loading = false;

    // Which fields may be changed comes from the entry after loading, so an edited or repaid
    // record can lock its accounts or amount.
    m_first->setEnabled(m_entry.firstAccountEnabled());
    m_second->setEnabled(m_entry.secondAccountEnabled());
    m_amount->setEnabled(m_entry.amountEnabled());
    show();
}

bool TSpeciBusiForm::Post()
{
    if (!isOpen())
        return false;
    // Text that is no number is refused by the editor itself, before any check.
    if (m_amount->isEnabled()) {
        // checkedValue gives nullopt for text that is not a valid amount; the focus goes back to
        // the field and nothing is posted. A disabled amount keeps whatever the entry holds.
        const std::optional<Money> amount = m_amount->checkedValue();
        if (!amount) {
            m_amount->setFocus();
            return false;
        }
        m_entry.amount = *amount;
    }
    // The entry reports the field at fault; None means it was written, and only then does the form
    // close and return true.
    switch (m_entry.Post()) {
    case SpeciBusiEntry::Field::None: closeEntry(); return true;
    case SpeciBusiEntry::Field::FirstAccount: m_first->setFocus(); break;
    case SpeciBusiEntry::Field::SecondAccount: m_second->setFocus(); break;
    case SpeciBusiEntry::Field::Amount:
        m_amount->setFocus();
        // Selecting all the text lets a retyped amount replace the refused one.
        m_amount->lineEdit()->selectAll();
        break;
    }
    return false;
}

void TSpeciBusiForm::Cancel()
{
    closeEntry();
}

void TSpeciBusiForm::closeEntry()
{
    m_entry.Close();
    // Clearing m_target makes targetSpeciId read 0 once the form is hidden.
    m_target = 0;
    hide();
}

} // namespace lumeno::ui
