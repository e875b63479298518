/*
 * Offers a two-level choice of categories in a popup: a list of parent categories for the given
 * kind and, beside it, the sub-categories of the selected parent, both read through
 * TDM::instance(). PickCategory creates a picker, preselects the current id, places it under the
 * editor and blocks in exec, which runs a local event loop until the picker hides. Confirm,
 * cancel, Escape, Enter and lost activation all end by hiding, and hideEvent then quits the loop.
 * Only confirm sets m_confirmed together with the chosen id and name, and PickCategory deletes the
 * picker afterwards.
 */
#include "ui/entry/CategoryPicker.h"

#include "core/data/TDM.h"
#include "core/entry/Categories.h"
#include "ui/shell/ActionList.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Shared by every picker; when set, exec calls it right after the picker is shown.
std::function<void(CategoryPicker &)> g_shownHook;

const QString kStyle = QStringLiteral("QFrame#CategoryPicker { background: #ffffff; border: 1px solid #9fb3cc; }"
                                      "QListWidget { border: 1px solid #dfe3e8; }"
                                      "QListWidget::item { padding: 3px 6px; }"
                                      "QListWidget::item:selected { background: #d6e6fb; color: #1f2328; }"
                                      "QLabel[pickerCaption=\"true\"] { color: #4a5565; padding: 2px 2px; }");

void fill(QListWidget *list, const QList<Category> &rows)
{
    list->clear();
    for (const Category &c : rows) {
        auto *item = new QListWidgetItem(c.name, list);
        // Each item keeps its category id under Qt::UserRole, where rowOfId and confirm read it
        // back.
        item->setData(Qt::UserRole, c.id);
    }
}

// A linear search that returns -1 when no item has the id.
int rowOfId(const QListWidget *list, int id)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id)
            return i;
    return -1;
}

} // namespace

CategoryPicker::CategoryPicker(int kind, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_kind(kind)
{
    setObjectName(QStringLiteral("CategoryPicker"));
    // Closing never deletes the picker, so PickCategory can read the choice after exec and delete
    // it itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleSheet(kStyle);
    setFrameShape(QFrame::Box);

    m_parents = new QListWidget(this);
    m_parents->setObjectName(QStringLiteral("ParentCategories"));
    m_children = new QListWidget(this);
    m_children->setObjectName(QStringLiteral("SubCategories"));
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("PickerOk"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("PickerCancel"));

    auto column = [this](const QString &caption, QListWidget *list) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        auto *label = new QLabel(caption, this);
        label->setProperty("pickerCaption", true);
        box->addWidget(label);
        box->addWidget(list, 1);
        return box;
    };
    auto *lists = new QHBoxLayout;
    lists->setSpacing(6);
    lists->addLayout(column(QStringLiteral("科目"), m_parents), 1);
    lists->addLayout(column(QStringLiteral("明细科目"), m_children), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(preferredSize());

    for (QListWidget *list : {m_parents, m_children}) {
        // Names are typed through an input method; its text jumps to the name as keys do.
        list->setAttribute(Qt::WA_InputMethodEnabled);
        list->installEventFilter(this);
    }
    // Each change of parent reloads the sub-category list.
    connect(m_parents, &QListWidget::currentRowChanged, this,
            [this] { ActionList::Guarded([this] { readChildren(); }); });
    connect(m_children, &QListWidget::itemDoubleClicked, this, &CategoryPicker::confirm);
    connect(m_ok, &QPushButton::clicked, this, &CategoryPicker::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &CategoryPicker::cancel);

    if (TDM *dm = TDM::instance()) {
        ActionList::Guarded([&] {
            fill(m_parents, Categories::PickerParents(dm->db(), m_kind));
            // Selecting row 0 fires currentRowChanged, which fills in the sub-categories of the
            // first parent.
            if (m_parents->count() > 0)
                m_parents->setCurrentRow(0);
        });
    }
}

void CategoryPicker::readChildren()
{
    // Cleared first, so that with no current parent or no TDM the list is empty rather than stale.
    m_children->clear();
    QListWidgetItem *parentItem = m_parents->currentItem();
    TDM *dm = TDM::instance();
    if (!parentItem || !dm)
        return;
    fill(m_children, Categories::PickerChildren(dm->db(), parentItem->data(Qt::UserRole).toInt()));
    if (m_children->count() > 0)
        m_children->setCurrentRow(0);
}

void CategoryPicker::preselect(const QString &id)
{
    TDM *dm = TDM::instance();
    bool ok = false;
    // The id arrives as text; anything that is not an integer after trimming leaves the default
    // selection alone.
    const int wanted = id.trimmed().toInt(&ok);
    if (!dm || !ok)
        return;
    const Category c = Categories::Load(dm->db(), wanted);
    // An id of 0 from Load, or a deleted category, counts as no category.
    if (c.id == 0 || c.isDel)
        return;
    const int parentRow = rowOfId(m_parents, c.group);
    if (parentRow < 0)
        return;
    // Changing the parent row reloads the sub-categories through currentRowChanged, so the child
    // is searched for only after this. A child missing from the list leaves the first one
    // selected.
    m_parents->setCurrentRow(parentRow);
    const int childRow = rowOfId(m_children, c.id);
    if (childRow >= 0)
        m_children->setCurrentRow(childRow);
}

void CategoryPicker::placeUnder(QWidget *editor)
{
    if (!editor)
        return;
    placeAtCell(QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()));
}

void CategoryPicker::placeAtCell(const QRect &cell)
{
    // Uses the screen under the cell's centre, else the picker's own screen. With neither, the
    // work area is just the picker's own size at the cell.
    QScreen *screen = QGuiApplication::screenAt(cell.center());
    if (!screen)
        screen = this->screen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(cell.topLeft(), size());
    setGeometry(Categories::PlacePicker(cell, preferredSize(), workArea));
}

CategoryPicker::~CategoryPicker()
{
    // If the picker is destroyed while exec waits, the loop is stopped so that exec can return.
    if (m_loop)
        m_loop->quit();
}

bool CategoryPicker::exec()
{
    // Reset so that a pick ended without confirm reports false.
    m_confirmed = false;
    show();
    activateWindow();
    m_children->setFocus();
    if (g_shownHook)
        g_shownHook(*this);
    // The shown hook may already have confirmed or cancelled the pick, in which case there is
    // nothing to wait for.
    if (!isVisible())
        return m_confirmed;
    // Hiding (confirm, cancel, losing activation) ends the wait.
    QEventLoop loop;
    // The picker may be deleted while the loop runs; the guard lets exec return false without
    // touching any member.
    QPointer<CategoryPicker> self(this);
    m_loop = &loop;
    loop.exec();
    if (!self)
        return false;
    m_loop = nullptr;
    return m_confirmed;
}

void CategoryPicker::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Every way of ending a pick hides the picker, so this is where the wait ends.
    if (m_loop)
        m_loop->quit();
}

void CategoryPicker::confirm()
{
    QListWidgetItem *item = m_children->currentItem();
    // With no sub-category selected, the pick still counts as confirmed, with an empty id and
    // name.
    m_id = item ? item->data(Qt::UserRole).toString() : QString();
    m_name = item ? item->text() : QString();
    m_confirmed = true;
    hide();
}

void CategoryPicker::cancel()
{
    m_confirmed = false;
    hide();
}

bool CategoryPicker::event(QEvent *event)
{
    // Clicking outside the popup deactivates it, which cancels the pick.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        cancel();
    return QFrame::event(event);
}

void CategoryPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter confirms unless the Cancel button has focus.
        if (focusWidget() == m_cancel)
            cancel();
        else
            confirm();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool CategoryPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::InputMethod && (watched == m_parents || watched == m_children)) {
        const QString text = static_cast<QInputMethodEvent *>(event)->commitString();
        // The committed text searches the list the way typed keys do. The input-method event is
        // consumed even when its text is empty.
        if (!text.isEmpty())
            static_cast<QListWidget *>(watched)->keyboardSearch(text);
        return true;
    }
    // Right goes from a category to its sub-categories, Left back; Up, Down and typed
    // letters are the lists' own.
    if (event->type() == QEvent::KeyPress && event->isAccepted()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier) {
            // Right moves focus to the sub-categories only when there are some to focus.
            if (watched == m_parents && key->key() == Qt::Key_Right && m_children->count() > 0) {
                m_children->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == m_children && key->key() == Qt::Key_Left) {
                m_parents->setFocus(Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CategoryPicker::setShownHook(std::function<void(CategoryPicker &)> hook)
{
    g_shownHook = std::move(hook);
}

bool PickCategory(QWidget *editor, int kind, QString &id, QString &name)
{
    // Created for one pick and destroyed after it; its window goes with the editor's window.
    QPointer<CategoryPicker> picker = new CategoryPicker(kind, editor ? editor->window() : nullptr);
    // The editor's current id is preselected before the popup is placed and shown, so it opens on
    // that category.
    ActionList::Guarded([&] { picker->preselect(id); });
    picker->placeUnder(editor);
    const bool confirmed = picker->exec();
    // The picker may have been deleted during exec; in that case the pick counts as not made.
    if (!picker)
        return false;
    // id and name change only on a confirmed pick.
    if (confirmed) {
        id = picker->chosenId();
        name = picker->chosenName();
    }
    // Deleted explicitly, since WA_DeleteOnClose is off.
    delete picker;
    return confirmed;
}

} // namespace lumeno::ui
