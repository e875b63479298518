#pragma once
// The group bar on the left of a page: captioned groups of link items; a click selects
// the item and runs its action or callback.

#include "ui/widgets/GroupBarLink.h"

#include <QScrollArea>
#include <functional>

class QAction;
class QVBoxLayout;

namespace lumeno::ui {

class GroupBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);
    ~GroupBar() override;

    // Returns the new group's index.
    int addGroup(const QString &caption);
    // An item running `action`; its caption is the action's unless `caption` is given.
    GroupBarLink *addItem(int group, QAction *action, const QString &hint = {}, const QString &caption = {});
    GroupBarLink *addItem(int group, const QString &caption, const QString &hint, std::function<void()> run);

    int groupCount() const { return int(m_groups.size()); }
    QString groupCaption(int group) const;
    QList<GroupBarLink *> items(int group) const;
    // The first item showing this caption, in any group.
    GroupBarLink *item(const QString &caption) const;

    // Marks one item selected (nullptr: none).
    void setSelectedItem(GroupBarLink *item);
    GroupBarLink *selectedItem() const { return m_selected; }

    QSize sizeHint() const override;
    // True while the items are drawn closer together so that all of them fit the height.
    bool isCompact() const { return m_compact; }

signals:
    void itemClicked(lumeno::ui::GroupBarLink *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitItems();
    void setCompact(bool compact);

    struct Group {
        QString caption;
        QVBoxLayout *layout;
        QList<GroupBarLink *> items;
    };

    GroupBarLink *adopt(int group, GroupBarLink *link);

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<Group> m_groups;
    GroupBarLink *m_selected = nullptr;
    bool m_compact = false;
    int m_fullHeight = 0; // the height the items need when not compact
};

} // namespace lumeno::ui
