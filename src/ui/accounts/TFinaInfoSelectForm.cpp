/*
 * Keeps one popup account picker per main window, which an account drop-down opens under itself. A
 * GroupBar of type items on the left decides which accounts RecordTableModel holds, and DataGrid
 * shows them with their balances. openFor records the drop-down and its allowed types, then
 * activate either re-reads the last type's list around the drop-down's account or falls back to
 * "所有" through chooseType. While m_following is true, each move of the grid cursor writes that
 * account into the drop-down at once, and activating a row also closes the picker. The add item
 * hides the picker and emits addRequested, and takeNewAccount later reopens the picker on the
 * saved account.
 */
#include "ui/accounts/TFinaInfoSelectForm.h"

#include "core/data/TDM.h"
#include "core/entry/AccountChoices.h"
#include "core/entry/Categories.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"
#include "ui/widgets/RecordTableModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Guarded pointer that goes null once the picker is destroyed, so Install then builds a new one.
QPointer<TFinaInfoSelectForm> g_picker;

// Model columns, in the order load fills each row; the grid shows only FinaName and CurBal, and
// FinaID is read back to set the drop-down.
const QStringList kFields
    = {QStringLiteral("FinaID"), QStringLiteral("FinaTypeID"), QStringLiteral("FinaName"), QStringLiteral("CurBal")};

// The type items are numbered as the book numbers the types, after "所有" at 0.
constexpr int kAllItem = 0;

// Caption of a type item by its number; a number outside these cases gives an empty caption.
QString itemCaption(int item)
{
    switch (item) {
    case kAllItem: return QStringLiteral("所有");
    case stored(AccountType::Cash): return QStringLiteral("现金");
    case stored(AccountType::Bank): return QStringLiteral("银行");
    case stored(AccountType::Debt): return QStringLiteral("债务");
    case stored(AccountType::Investment): return QStringLiteral("股票");
    }
    return {};
}

const QString kStyle = QStringLiteral(
    "QFrame#TFinaInfoSelectForm { background: #ffffff; border: 1px solid #9fb3cc; }"
    "QLabel#PickerTitle { background: #1a5fb4; color: #ffffff; font-weight: bold; padding: 4px 10px; }"
    "QWidget#PickerSide { background: #f5f7fa; border-right: 1px solid #dfe3e8; }"
    "QPushButton#AddAccountItem { border: none; background: transparent; color: #d01919; font-weight: bold;"
    " text-decoration: underline; text-align: left; padding: 4px 0px 4px 22px; }"
    "QPushButton#AddAccountItem:hover { color: #a00f0f; }");

} // namespace

// A picker whose parent is a different window is not reused; a new one is made for this window,
// and the old one is not deleted here.
TFinaInfoSelectForm *TFinaInfoSelectForm::Install(TfrmMain &window, TDM &dm)
{
    if (!g_picker || g_picker->parentWidget() != &window)
        g_picker = new TFinaInfoSelectForm(window, dm);
    return g_picker;
}

TFinaInfoSelectForm *TFinaInfoSelectForm::instance()
{
    return g_picker;
}

TFinaInfoSelectForm::TFinaInfoSelectForm(TfrmMain &window, TDM &dm)
    : QFrame(&window, Qt::Popup | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("TFinaInfoSelectForm"));
    setWindowTitle(QStringLiteral("选择账户"));
    setStyleSheet(kStyle);
    setFrameShape(QFrame::Box);
    resize(430, 290);

    auto *title = new QLabel(QStringLiteral("选择账户"), this);
    title->setObjectName(QStringLiteral("PickerTitle"));

    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("PickerSide"));
    side->setAttribute(Qt::WA_StyledBackground);
    side->setFixedWidth(130);
    m_types = new GroupBar(side);
    m_types->setObjectName(QStringLiteral("PickerTypes"));
    const int group = m_types->addGroup(QStringLiteral("账户类型"));
    // Appends one item for each number from kAllItem through Investment's stored number, so
    // m_typeItems is indexed by item number as typeItem and activate expect; each click runs
    // chooseType inside ActionList::Guarded.
    for (int type = kAllItem; type <= stored(AccountType::Investment); ++type)
        m_typeItems << m_types->addItem(group, itemCaption(type), QString(),
                                        [this, type] { ActionList::Guarded([&] { chooseType(type); }); });
    m_add = new QPushButton(QStringLiteral(" 增 加 "), side);
    m_add->setObjectName(QStringLiteral("AddAccountItem"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFocusPolicy(Qt::NoFocus);
    connect(m_add, &QPushButton::clicked, this, &TFinaInfoSelectForm::addClicked);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 6);
    sideLayout->setSpacing(0);
    sideLayout->addWidget(m_types, 1);
    sideLayout->addWidget(m_add);

    m_model = new RecordTableModel(kFields, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("PickerGrid"));
    m_grid->setKeepRowOnReset(false);
    m_grid->setColumns({GridColumn(QStringLiteral("账户"), QStringLiteral("FinaName"), GridFormat::Text, 170),
                        GridColumn(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Money)});
    m_grid->setModel(m_model);
    connect(m_grid, &DataGrid::currentRowChanged, this, &TFinaInfoSelectForm::currentRowChanged);
    // The filter on the grid's view lets eventFilter see Left and Right before the view does.
    m_grid->view()->installEventFilter(this);
    // Activating a row sets the drop-down to that row's account even when m_following is off, then
    // closes the picker.
    connect(m_grid, &DataGrid::rowActivated, this, [this](int row) {
        setTarget(m_model->value(row, QStringLiteral("FinaID")).toInt());
        hide();
    });

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(side);
    body->addWidget(m_grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addLayout(body, 1);

    // The add item stays hidden until chooseType picks a single type, since "所有" has no type to
    // add.
    m_add->hide();
}

GroupBarLink *TFinaInfoSelectForm::typeItem(int type) const
{
    // QList::value gives nullptr for a number outside the items.
    return m_typeItems.value(type);
}

bool TFinaInfoSelectForm::typeAllowed(int type) const
{
    // Item 0 is always allowed, and an empty allowed list allows every type.
    return type == kAllItem || m_allowed.isEmpty() || m_allowed.contains(accountTypeFromStored(type));
}

void TFinaInfoSelectForm::openFor(TFinaDBComboBox *combo)
{
    if (!combo)
        return;
    m_combo = combo;
    // m_allowed must be set before activate, which hides items and reads lists through typeAllowed
    // and runType.
    m_allowed = combo->allowedTypes();
    // Geometry is set before show, so the popup appears already under the drop-down.
    placeUnderCombo();
    ActionList::Guarded([this] { activate(); });
    show();
    activateWindow();
    // Keys go to the list at once: arrows move, Enter takes the account, letters jump to it.
    m_grid->view()->setFocus(Qt::PopupFocusReason);
}

void TFinaInfoSelectForm::takeNewAccount(int finaId)
{
    if (!m_combo)
        return;
    if (finaId != 0)
        m_combo->setFinaId(finaId);
    openFor(m_combo);
}

void TFinaInfoSelectForm::activate()
{
    // Only the types in kAccountTypes are hidden or shown; the "所有" item is not touched.
    for (AccountType type : kAccountTypes)
        m_typeItems[stored(type)]->setVisible(typeAllowed(stored(type)));

    // Target 0 means the drop-down holds no account, and then the last list is not re-read.
    const int target = m_combo ? m_combo->finaId() : 0;
    m_following = false;
    // Re-reading the list last shown (m_type stays -1 until the first runType) refreshes the
    // balances and keeps the type chosen at the previous opening.
    if (target != 0 && m_type >= 0)
        runType(m_type);
    // A list of a type this drop-down does not allow is not kept, even when it holds the account.
    const int row = m_model->rowOf(QStringLiteral("FinaID"), target);
    // Example: the picker last showed an allowed type and the drop-down holds account 12, which is
    // in that list, so the cursor goes to 12's row and the type stays. If 12 is not there, or the
    // type is now disallowed, the list becomes "所有".
    if (m_type >= 0 && typeAllowed(m_type) && row >= 0) {
        m_grid->setCurrentRow(row);
        m_following = true;
        return;
    }
    chooseType(kAllItem);
}

void TFinaInfoSelectForm::chooseType(int type)
{
    // Choosing "所有" while the drop-down already has one of its accounts keeps that account;
    // only when it has none of them does the first account take its place.
    const int before = m_combo ? m_combo->finaId() : 0;
    // Following is off while the list is replaced and the cursor placed, so row changes the grid
    // reports in between are not written into the drop-down.
    m_following = false;
    runType(type);
    m_types->setSelectedItem(m_typeItems.value(type));
    if (type == kAllItem) {
        m_add->hide();
    } else {
        // Remembered for addClicked; choosing "所有" leaves the last single type in place.
        m_addType = accountTypeFromStored(type);
        m_add->setText(QStringLiteral("增加") + itemCaption(type) + QStringLiteral("账户"));
        m_add->show();
    }
    // Example: the drop-down is on account 12. Choosing "所有" finds 12's row and only moves the
    // cursor there. Choosing a type always moves to row 0, and the drop-down takes that row's
    // account even if 12 is in the list. An empty list leaves the drop-down unchanged.
    const int kept = type == kAllItem ? m_model->rowOf(QStringLiteral("FinaID"), before) : -1;
    if (kept >= 0) {
        m_grid->setCurrentRow(kept);
    } else if (m_model->rowCount() > 0) {
        m_grid->setCurrentRow(0);
        setTarget(m_model->value(0, QStringLiteral("FinaID")).toInt());
    }
    m_following = true;
}

void TFinaInfoSelectForm::runType(int type)
{
    // m_type records which list the model holds; activate and stepType start from it.
    m_type = type;
    // "所有" reads the accounts of the allowed types; a single item reads that type alone.
    load(type == kAllItem ? AccountChoices::OfTypes(m_dm.db(), m_allowed)
                          : AccountChoices::OfType(m_dm.db(), accountTypeFromStored(type)));
}

void TFinaInfoSelectForm::load(const QList<Account> &accounts)
{
    QList<QVariantList> rows;
    rows.reserve(accounts.size());
    for (const Account &a : accounts)
        rows.append({a.finaId, stored(a.typeId), a.name, a.balance.toVariant()});
    m_model->setRows(rows);
}

void TFinaInfoSelectForm::setTarget(int finaId)
{
    // Nothing is written for FinaID 0, or once the drop-down is gone, because m_combo is a
    // QPointer.
    if (m_combo && finaId != 0)
        m_combo->setFinaId(finaId);
}

void TFinaInfoSelectForm::currentRowChanged(int row)
{
    // Row -1 means no current row and writes nothing.
    if (m_following && row >= 0)
        setTarget(m_model->value(row, QStringLiteral("FinaID")).toInt());
}

void TFinaInfoSelectForm::placeUnderCombo()
{
    if (!m_combo)
        return;
    // The drop-down's top-left corner in screen coordinates, together with its size.
    const QRect comboRect(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
    QScreen *screen = m_combo->screen();
    // Without a screen, the work area is a rect of the picker's own size at the drop-down's
    // corner.
    const QRect workArea = screen ? screen->availableGeometry() : QRect(comboRect.topLeft(), size());
    // The size is at least 430 by 290 even when the layout hints less; Categories::PlacePicker
    // gets the drop-down rect, that size and the work area, and returns the geometry.
    setGeometry(Categories::PlacePicker(comboRect, sizeHint().expandedTo(QSize(430, 290)), workArea));
}

void TFinaInfoSelectForm::addClicked()
{
    // Hidden first, so the picker is gone before any receiver of addRequested runs.
    hide();
    emit addRequested(m_addType);
}

void TFinaInfoSelectForm::stepType(int step)
{
    // Walks from the current item in the step's direction, skipping disallowed items, and stops at
    // either end without wrapping. Example: on item 0, Left gives -1 and nothing happens; with
    // m_type -1, Right starts at item 0.
    for (int type = m_type + step; type >= kAllItem && type <= stored(AccountType::Investment); type += step)
        if (typeAllowed(type)) {
            ActionList::Guarded([&] { chooseType(type); });
            return;
        }
}

bool TFinaInfoSelectForm::eventFilter(QObject *watched, QEvent *event)
{
    // Left and Right step through the account types the drop-down allows.
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only unmodified arrows are taken, and returning true keeps the key from reaching the
        // view.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            stepType(key->key() == Qt::Key_Right ? 1 : -1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool TFinaInfoSelectForm::event(QEvent *event)
{
    // Losing activation to another window hides the picker, as a click outside would.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QFrame::event(event);
}

} // namespace lumeno::ui
