#include "ui/widgets/GroupBar.h"

#include "ui/widgets/GroupBarLink.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
const QString kStyle = QStringLiteral(
    "QScrollArea#groupBar { background: #f5f7fa; border: none; border-right: 1px solid #dfe3e8; }"
    "QWidget#groupBarContent { background: #f5f7fa; }"
    "QLabel[groupCaption=\"true\"] { color: #2f3b4c; font-weight: bold; padding: 6px 10px 5px 10px;"
    " border-bottom: 1px solid #dfe3e8; margin: 0 6px 2px 6px; }");
}

GroupBar::GroupBar(QWidget *parent) : QScrollArea(parent), m_content(new QWidget)
{
    setObjectName(QStringLiteral("groupBar"));
    m_content->setObjectName(QStringLiteral("groupBarContent"));
    setStyleSheet(kStyle);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);

    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 8, 0, 8);
    m_layout->setSpacing(10);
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
    return adopt(group, new GroupBarLink(action, caption, hint));
}

GroupBarLink *GroupBar::addItem(int group, const QString &caption, const QString &hint, std::function<void()> run)
{
    return adopt(group, new GroupBarLink(caption, hint, std::move(run)));
}

GroupBarLink *GroupBar::adopt(int group, GroupBarLink *link)
{
    Q_ASSERT(group >= 0 && group < m_groups.size());
    Group &g = m_groups[group];
    if (link->objectName().isEmpty())
        link->setObjectName(link->text());
    g.layout->addWidget(link);
    g.items.append(link);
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

QSize GroupBar::sizeHint() const
{
    const QSize content = m_content->sizeHint();
    return {qMax(150, content.width() + 8), content.height()};
}

} // namespace lumeno::ui
