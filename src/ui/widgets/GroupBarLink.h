#pragma once
// One item of a GroupBar: an underlined blue link with a hint, bound to an action
// (whose caption and enabled state it follows) or to a callback.

#include <QAbstractButton>
#include <QPointer>
#include <functional>

class QAction;

namespace lumeno::ui {

class GroupBarLink : public QAbstractButton
{
    Q_OBJECT
public:
    // Bound to an action; an empty caption takes the action's own.
    GroupBarLink(QAction *action, const QString &caption, const QString &hint, QWidget *parent = nullptr);
    GroupBarLink(const QString &caption, const QString &hint, std::function<void()> run, QWidget *parent = nullptr);

    QAction *action() const { return m_action; }
    QString hint() const { return m_hint; }
    // The selected item is drawn highlighted; the bar keeps at most one selected.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // A compact item keeps less room above and below its text, for short screens.
    void setCompact(bool compact);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Clicked: told before the action or callback runs, so that it may change the selection.
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void followAction();
    void run();

    QPointer<QAction> m_action;
    QString m_captionOverride;
    QString m_hint;
    std::function<void()> m_run;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_compact = false;
};

} // namespace lumeno::ui
