#include "ui/widgets/GroupBar.h"

#include "ui/widgets/GroupBarLink.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
const QString kStyle = QStringLiteral(
    "QScrollArea#groupBar { background: #f5f7fa; border: none; border-right: 1px solid #dfe3e8; }"
    "QWidget#groupBarContent { background: #f5f7fa; }"
    "QLabel[groupCaption=\"true\"] { color: #2f3b4c; font-weight: bold; padding: 6px 10px 5px 10px;"
    " border-bottom: 1px solid #dfe3e8; margin: 0 6px 2px 6px; }"
    "QLabel[groupCaption=\"true\"][compact=\"true\"] { padding: 1px 10px 1px 10px; margin: 0 6px 1px 6px; }");
constexpr int kGroupSpacing = 10;
constexpr int kCompactGroupSpacing = 2;
} // namespace

GroupBar::GroupBar(QWidget *parent) : QScrollArea(parent), m_content(new QWidget)
{
    setObjectName(QStringLiteral("groupBar"));
    m_content->setObjectName(QStringLiteral("groupBarContent"));
    setStyleSheet(kStyle);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the items themselves, not to the area around them.
    setFocusPolicy(Qt::NoFocus);

    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 8, 0, 8);
    m_layout->setSpacing(kGroupSpacing);
    m_layout->addStretch(1);
    setWidget(m_content);
}

GroupBar::~GroupBar()
{
    // The links go while the groups that list them still exist.
    delete takeWidget();
}

int GroupBar::addGroup(const QString &caption)
{
    auto *box = new QWidget(m_content);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *title = new QLabel(caption, box);
    title->setProperty("groupCaption", true);
    title->setObjectName(QStringLiteral("groupCaption"));
    layout->addWidget(title);
    // Groups stack above the stretch that keeps them at the top.
    m_layout->insertWidget(m_layout->count() - 1, box);
    m_groups.append({caption, layout, {}});
    return int(m_groups.size()) - 1;
}

GroupBarLink *GroupBar::addItem(int group, QAction *action, const QString &hint, const QString &caption)
{
    // Made inside its group from the start: a link follows its action's visibility, and a
    // link without a parent would show as a window of its own.
    Q_ASSERT(group >= 0 && group < m_groups.size());
    return adopt(group, new GroupBarLink(action, caption, hint, m_groups[group].layout->parentWidget()));
}

GroupBarLink *GroupBar::addItem(int group, const QString &caption, const QString &hint, std::function<void()> run)
{
    Q_ASSERT(group >= 0 && group < m_groups.size());
    return adopt(group, new GroupBarLink(caption, hint, std::move(run), m_groups[group].layout->parentWidget()));
}

GroupBarLink *GroupBar::adopt(int group, GroupBarLink *link)
{
    Q_ASSERT(group >= 0 && group < m_groups.size());
    Group &g = m_groups[group];
    if (link->objectName().isEmpty())
        link->setObjectName(link->text());
    link->setCompact(m_compact);
    // Items added after the window was built would otherwise join the end of the window's
    // Tab order, behind the pages and the status bar; each follows the item before it.
    GroupBarLink *before = nullptr;
    for (int i = group; i >= 0 && !before; --i)
        if (!m_groups[i].items.isEmpty())
            before = m_groups[i].items.constLast();
    g.layout->addWidget(link);
    g.items.append(link);
    if (before)
        QWidget::setTabOrder(before, link);
    link->installEventFilter(this);
    connect(link, &GroupBarLink::activated, this, [this, link] {
        setSelectedItem(link);
        emit itemClicked(link);
    });
    connect(link, &QObject::destroyed, this, [this, link] {
        if (m_selected == link)
            m_selected = nullptr;
        for (Group &each : m_groups)
            each.items.removeAll(link);
    });
    return link;
}

QString GroupBar::groupCaption(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups[group].caption : QString();
}

QList<GroupBarLink *> GroupBar::items(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups[group].items : QList<GroupBarLink *>();
}

GroupBarLink *GroupBar::item(const QString &caption) const
{
    for (const Group &g : m_groups)
        for (GroupBarLink *link : g.items)
            if (link->text() == caption)
                return link;
    return nullptr;
}

void GroupBar::setSelectedItem(GroupBarLink *item)
{
    if (m_selected == item)
        return;
    if (m_selected)
        m_selected->setSelected(false);
    m_selected = item;
    if (m_selected)
        m_selected->setSelected(true);
}

bool GroupBar::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down walk the items that can be followed, across groups, without leaving the bar.
    if (event->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) || key->modifiers() != Qt::NoModifier)
        return QScrollArea::eventFilter(watched, event);
    QList<GroupBarLink *> reachable;
    for (const Group &g : std::as_const(m_groups))
        for (GroupBarLink *link : g.items)
            if (link->isVisibleTo(this) && link->isEnabled())
                reachable << link;
    const int at = int(reachable.indexOf(static_cast<GroupBarLink *>(watched)));
    const int to = at + (key->key() == Qt::Key_Down ? 1 : -1);
    if (at >= 0 && to >= 0 && to < reachable.size()) {
        reachable[to]->setFocus(key->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        ensureWidgetVisible(reachable[to]);
    }
    return true;
}

void GroupBar::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitItems();
}

void GroupBar::fitItems()
{
    // A short screen draws the items closer together rather than hiding some below the fold;
    // the full spacing comes back once the full height fits again.
    const int room = viewport()->height();
    if (!m_compact) {
        const int full = m_content->sizeHint().height();
        if (full > room) {
            m_fullHeight = full;
            setCompact(true);
        }
    } else if (room >= m_fullHeight) {
        setCompact(false);
    }
}

void GroupBar::setCompact(bool compact)
{
    m_compact = compact;
    m_layout->setSpacing(compact ? kCompactGroupSpacing : kGroupSpacing);
    m_layout->setContentsMargins(0, compact ? 2 : 8, 0, compact ? 2 : 8);
    for (QLabel *caption : m_content->findChildren<QLabel *>(QStringLiteral("groupCaption"))) {
        caption->setProperty("compact", compact);
        caption->style()->unpolish(caption);
        caption->style()->polish(caption);
    }
    for (const Group &g : std::as_const(m_groups))
        for (GroupBarLink *link : g.items)
            link->setCompact(compact);
}

QSize GroupBar::sizeHint() const
{
    const QSize content = m_content->sizeHint();
    return {qMax(150, content.width() + 8), content.height()};
}

} // namespace lumeno::ui
