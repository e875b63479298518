/*
 * Builds the account dialog as a frame child of a host page, placed over it rather than in a
 * window of its own. openNew and openEdit call prepare for the type, fill the fields and then
 * showOnHost, which marks the form open, places it and raises it. confirm checks the balance and
 * saves through Accounts::Save; only when that succeeds does it hide the form, post AccountSaved,
 * refresh the shared accounts and emit saved. cancel and Escape only hide. The host's event filter
 * re-places the form on resizes, and moveTo carries both the form and the filter to another host.
 */
#include "ui/accounts/TFinaInfoEditForm.h"

#include "ui/widgets/EntryKeys.h"

#include "core/data/Notifier.h"
#include "core/data/TDM.h"
#include "core/ledger/Accounts.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/MoneyEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Shown both as the memo's tooltip and as its placeholder.
const QString kMemoHint = QStringLiteral("管理方式：如开户行，银行卡号，户名，挂失电话等。");

const QString kStyle
    = QStringLiteral("QFrame#TFinaInfoEditForm { background: #ffffff; border: 1px solid #9fb3cc; border-radius: 8px; }"
                     "QLabel#FinaInfoTitle { background: #1a5fb4; color: #ffffff; font-weight: bold; padding: 7px 14px;"
                     " border-top-left-radius: 7px; border-top-right-radius: 7px; }"
                     "QLabel#FinaBalanceHint { color: #6b7684; }"
                     "QPushButton#FinaInfoOk { background: #1a5fb4; color: #ffffff; border: none; font-weight: bold; }"
                     "QPushButton#FinaInfoOk:hover { background: #174f97; }"
                     "QPushButton#FinaInfoOk:focus { background: #0f447f; border: 2px solid #9cc2f2; }");

} // namespace

TFinaInfoEditForm::TFinaInfoEditForm(TDM &dm, QWidget *host) : QFrame(host), m_dm(dm), m_host(host)
{
    setObjectName(QStringLiteral("TFinaInfoEditForm"));
    setWindowTitle(QStringLiteral("财务信息"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kStyle);
    setAutoFillBackground(true);

    auto *title = new QLabel(QStringLiteral("财务信息"), this);
    title->setObjectName(QStringLiteral("FinaInfoTitle"));

    auto *typeRow = new QWidget(this);
    auto *typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    m_types = new QButtonGroup(this);
    // Each radio button's id is stored(type), which is how prepare finds the one to check.
    for (AccountType type : kAccountTypes) {
        auto *choice = new QRadioButton(Accounts::typeCaption(type), typeRow);
        choice->setObjectName(QStringLiteral("FinaType%1").arg(stored(type)));
        // The type is the page's, not the user's to change here.
        choice->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Not reachable by keyboard either, so the type can only be set through prepare.
        choice->setFocusPolicy(Qt::NoFocus);
        m_types->addButton(choice, stored(type));
        typeLayout->addWidget(choice);
    }
    typeLayout->addStretch(1);

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("FinaName"));
    m_name->setEditable(true);
    // Typed names are not added to the preset list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMinimumWidth(260);

    m_balance = new MoneyEdit(this);
    m_balance->setObjectName(QStringLiteral("CurBal"));
    m_balance->setDecimals(3);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("FinaBalanceHint"));
    m_hint->setWordWrap(true);
    auto *balanceBox = new QWidget(this);
    auto *balanceLayout = new QVBoxLayout(balanceBox);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    balanceLayout->setSpacing(2);
    balanceLayout->addWidget(m_balance);
    balanceLayout->addWidget(m_hint);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("BankLogin"));
    // Tab leaves the memo instead of inserting a tab character.
    m_memo->setTabChangesFocus(true);
    m_memo->setToolTip(kMemoHint);
    m_memo->setPlaceholderText(kMemoHint);
    m_memo->setFixedHeight(90);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 4);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("账户类型"), typeRow);
    form->addRow(QStringLiteral("账户名称"), m_name);
    form->addRow(QStringLiteral("账户余额"), balanceBox);
    form->addRow(QStringLiteral("管理方式"), m_memo);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("FinaInfoOk"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("FinaInfoCancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &TFinaInfoEditForm::cancel);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 14);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Always as large as its contents ask, whatever font the page gives it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EntryKeys::Install(this, m_ok, m_cancel);
    // Hidden until openNew or openEdit shows it.
    hide();
    if (m_host)
        m_host->installEventFilter(this);
}

void TFinaInfoEditForm::prepare(AccountType type)
{
    m_type = type;
    if (QAbstractButton *choice = m_types->button(stored(type)))
        choice->setChecked(true);
    const QString nameHint = Accounts::nameHint(type);
    m_name->setToolTip(nameHint);
    m_name->lineEdit()->setPlaceholderText(nameHint);
    m_balance->setToolTip(Accounts::balanceHint(type));
    m_hint->setText(Accounts::balanceHint(type));
    // Clearing removes the items of the type shown before, so the list holds only this type's
    // presets; the callers set the edit text afterwards.
    m_name->clear();
    m_name->addItems(m_dm.presets().list(Accounts::namePresetList(type)));
}

void TFinaInfoEditForm::openNew(AccountType type, bool forPicker)
{
    prepare(type);
    m_forPicker = forPicker;
    m_finaId = 0;
    // A new account starts from a zero old balance; openEdit uses the stored one. Both values go
    // to Accounts::Save with the new balance.
    m_oldBalance = Money();
    m_name->setEditText(QString());
    m_balance->setValue(Money());
    m_memo->clear();
    showOnHost();
}

void TFinaInfoEditForm::openEdit(int finaId, AccountType type)
{
    // Loaded before anything is changed, so if Load throws the form stays as it was.
    const Account account = Accounts::Load(m_dm.db(), finaId);
    prepare(type);
    m_forPicker = false;
    m_finaId = finaId;
    m_oldBalance = account.balance;
    m_name->setEditText(account.name);
    m_balance->setValue(account.balance);
    m_memo->setPlainText(account.bankLogin);
    showOnHost();
}

bool TFinaInfoEditForm::confirm()
{
    // Closed forms refuse, so a late Enter or click writes nothing.
    if (!m_open)
        return false;
    // Text that is not a number is refused with its hint, never taken as 0.
    const std::optional<Money> balance = m_balance->checkedValue();
    if (!balance) {
        m_balance->setFocus();
        return false;
    }
    Account account;
    account.finaId = m_finaId;
    account.typeId = m_type;
    account.name = m_name->currentText();
    account.balance = *balance;
    account.bankLogin = m_memo->toPlainText();
    bool written = false;
    int newId = 0;
    // written is set only after Save returns, so a failure inside Guarded leaves it false and the
    // dialog open with its fields.
    ActionList::Guarded([&] {
        newId = Accounts::Save(m_dm, account, m_oldBalance);
        written = true;
    });
    if (!written)
        return false;
    // Closed before the notice and signal go out, so their handlers already see the form closed.
    m_open = false;
    hide();
    Notifier::post(Notice::AccountSaved, newId);
    // Guarded on its own, so a failing refresh cannot undo the close after the account was already
    // written.
    ActionList::Guarded([this] {
        if (m_dm.DictionariesLoaded())
            m_dm.RefreshAccounts();
    });
    emit saved(newId);
    return true;
}

void TFinaInfoEditForm::cancel()
{
    m_open = false;
    hide();
}

void TFinaInfoEditForm::moveTo(QWidget *host)
{
    // A null host or the current one changes nothing.
    if (!host || host == m_host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    // setParent hides the widget, so an open form is shown again on its new host just below.
    setParent(host);
    host->installEventFilter(this);
    if (m_open)
        showOnHost();
}

void TFinaInfoEditForm::showOnHost()
{
    m_open = true;
    place();
    show();
    raise();
    m_name->setFocus();
}

void TFinaInfoEditForm::place()
{
    if (!m_host)
        return;
    // Polishing and activating the layout first make width() and height() the form's final fixed
    // size before it is placed.
    ensurePolished();
    layout()->activate();
    // Near the top, centred: over the list it edits, with the list's first rows still readable.
    const QRect area = m_host->rect();
    // Centred across: in a host 800 wide, a form 400 wide goes to x 200; a wider form sticks to
    // the left edge.
    const int x = qMax(0, (area.width() - width()) / 2);
    // A sixth down, but pulled up to fit: host 600 high and form 300 give y 100; host 350 gives
    // min(58, 50) = 50; host 250 gives min(41, -50), clamped to 0.
    const int y = qMax(0, qMin(area.height() / 6, area.height() - height()));
    move(x, y);
}

bool TFinaInfoEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void TFinaInfoEditForm::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels and is not passed on to the host.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace lumeno::ui
