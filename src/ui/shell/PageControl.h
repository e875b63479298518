#pragma once
// A page control whose changes can be refused: a tab row over a stack of pages. With the
// tabs hidden it is the inner page control of a page, moved only by its group bar.

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QStackedWidget;
class QTabBar;

namespace lumeno::ui {

class PageControl : public QWidget
{
    Q_OBJECT
public:
    // Asked before every change; false refuses it and the current page stays shown.
    using ChangeRule = std::function<bool(int from, int to)>;

    explicit PageControl(QWidget *parent = nullptr);

    int addPage(QWidget *page, const QString &caption);
    int count() const;
    QWidget *page(int index) const;
    QString caption(int index) const;
    int indexOf(const QString &caption) const;
    int indexOf(const QWidget *page) const;

    int currentIndex() const;
    QWidget *currentPage() const;
    // Changes the page through the rule; false when refused or out of range.
    bool setCurrentIndex(int index);
    void setChangeRule(ChangeRule rule) { m_rule = std::move(rule); }

    void setTabsVisible(bool visible);
    QTabBar *tabBar() const { return m_tabs; }
    // A widget shown before the tabs in the tab row.
    void setLeadingWidget(QWidget *widget);

    // Gives the focus to the first control of the shown page; false when it has none.
    bool enterPage();
    // What Down on the tab row does: goes to the page's main part; without it Down does
    // what Enter does.
    void setPageEntry(std::function<void()> entry) { m_entry = std::move(entry); }

signals:
    // After the change: the page left and the page now shown.
    void currentChanged(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tabChosen(int to);
    bool change(int to);

    QWidget *m_header;
    QHBoxLayout *m_headerLayout;
    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    ChangeRule m_rule;
    std::function<void()> m_entry;
};

} // namespace lumeno::ui
