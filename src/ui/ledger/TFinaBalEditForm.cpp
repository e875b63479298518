/*
 * A dialog that corrects one account's balance at a chosen day. The constructor builds and lays
 * out the fields, then reads the balance for the starting day. Each later date change reads it
 * again and resets both the current and the adjusted field to it, so a value typed into the
 * adjusted field is lost when the date changes. Confirm takes the adjusted value and hands it with
 * the date and reason to BalanceAdjustment::Apply, then accepts. Because of WA_DeleteOnClose the
 * dialog is deleted once it is done.
 */
#include "ui/ledger/TFinaBalEditForm.h"

#include "core/data/TDM.h"
#include "core/ledger/BalanceAdjustment.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/MoneyEdit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno::ui {

// Every child widget is given this dialog as parent, and Qt::Tool makes the dialog a tool window.
TFinaBalEditForm::TFinaBalEditForm(TDM &dm, int finaId, const QString &accountName, const QDate &day, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_dm(dm), m_finaId(finaId), m_account(new QLabel(accountName, this)),
      m_date(new QDateEdit(this)), m_current(new MoneyEdit(this)), m_adjusted(new MoneyEdit(this)),
      m_reason(new QPlainTextEdit(this)), m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TFinaBalEditForm"));
    setWindowTitle(QStringLiteral("调整余额"));
    // The dialog deletes itself when it closes, so a caller must not use its pointer after accept
    // or reject.
    setAttribute(Qt::WA_DeleteOnClose);

    m_account->setObjectName(QStringLiteral("BalEditAccount"));
    QFont big = m_account->font();
    big.setBold(true);
    // The account name is drawn bold at 1.6 times the inherited size, for example 9 pt becomes
    // 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_account->setFont(big);
    m_account->setStyleSheet(QStringLiteral("color: #d01818;"));

    m_date->setObjectName(QStringLiteral("BalEditDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // An invalid day passed in falls back to today's date.
    m_date->setDate(day.isValid() ? day : QDate::currentDate());

    m_current->setObjectName(QStringLiteral("BalEditCurrent"));
    m_current->setDecimals(2);
    // Only the adjusted field can be edited. The current field just mirrors m_shown.
    m_current->setReadOnly(true);
    m_adjusted->setObjectName(QStringLiteral("BalEditAdjusted"));
    m_adjusted->setDecimals(2);

    m_reason->setObjectName(QStringLiteral("BalEditReason"));
    // The reason starts as a single space, not empty. Confirm passes the text unchanged, so an
    // untouched reason is recorded as that space.
    m_reason->setPlainText(QStringLiteral(" "));
    m_reason->setTabChangesFocus(true);
    // The height is four text lines plus 12 px. With a line spacing of 16 px that gives 76 px.
    m_reason->setFixedHeight(fontMetrics().lineSpacing() * 4 + 12);

    m_ok->setObjectName(QStringLiteral("BalEditOk"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("BalEditCancel"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // The row counter advances only after the field in column 1, so each label shares a row with
    // its field. That gives rows 0 to 4.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("账户: "), this), row, 0);
    grid->addWidget(m_account, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期:"), this), row, 0);
    grid->addWidget(m_date, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("当前余额:"), this), row, 0);
    grid->addWidget(m_current, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("调整后余额:"), this), row, 0);
    grid->addWidget(m_adjusted, row++, 1);
    // The reason label is aligned to the top because the text box beside it is several lines tall.
    grid->addWidget(new QLabel(QStringLiteral("调整原因："), this), row, 0, Qt::AlignTop);
    grid->addWidget(m_reason, row++, 1);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    // Changing the date reloads the balance for the new day, which overwrites anything typed in
    // the adjusted field.
    connect(m_date, &QDateEdit::dateChanged, this, [this] { ActionList::Guarded([this] { readShownBalance(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { Confirm(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fields are filled once here, because dateChanged does not fire for the initial setDate,
    // which ran before the connection existed.
    readShownBalance();
}

QDate TFinaBalEditForm::day() const
{
    return m_date->date();
}

void TFinaBalEditForm::readShownBalance()
{
    // The value is kept in m_shown so that shownBalance() reports exactly what the dialog
    // displays.
    m_shown = BalanceAdjustment::ShownBalance(m_dm.db(), m_finaId, day());
    m_current->setValue(m_shown);
    m_adjusted->setValue(m_shown);
}

void TFinaBalEditForm::Confirm()
{
    // The field shows two decimals of a balance that may carry four: left as it was, it
    // stands for the exact balance, so that no rounding difference gets recorded.
    const std::optional<Money> adjusted
        = m_adjusted->lineEdit()->isModified() ? m_adjusted->checkedValue() : std::optional<Money>(m_adjusted->value());
    // An empty result from checkedValue leaves the dialog open and writes nothing.
    if (!adjusted)
        return;
    BalanceAdjustment::Apply(m_dm, m_finaId, day(), *adjusted, m_reason->toPlainText());
    // The dialog accepts only after Apply has returned. Accepting closes it, and the
    // delete-on-close attribute then frees it.
    accept();
}

} // namespace lumeno::ui
