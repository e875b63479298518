#pragma once
// The two-level category picker a detail line opens: top-level categories on the left,
// the chosen one's sub-categories on the right. Only a sub-category can be taken.

#include <QFrame>
#include <functional>

class QEventLoop;
class QListWidget;
class QPushButton;

namespace lumeno::ui {

class CategoryPicker : public QFrame
{
    Q_OBJECT
public:
    // `kind` 1 income, 2 expense.
    explicit CategoryPicker(int kind, QWidget *parent = nullptr);
    ~CategoryPicker() override;

    // The size it opens with, before the work area trims it.
    static QSize preferredSize() { return {360, 260}; }

    // Starts on the category `id` (text, may be empty) when it is a sub-category.
    void preselect(const QString &id);
    // Puts the picker under the cell editor, inside the work area of the editor's screen.
    void placeUnder(QWidget *editor);
    // Puts the picker under a cell (its rectangle on the screen), or above it when there is
    // more room there, inside the work area of the screen the cell is on.
    void placeAtCell(const QRect &cell);
    // Shows the picker and waits, processing events, until it is hidden; true when confirmed.
    bool exec();

    void confirm();
    void cancel();
    QString chosenId() const { return m_id; }
    QString chosenName() const { return m_name; }

    QListWidget *parentList() const { return m_parents; }
    QListWidget *childList() const { return m_children; }

    // Called with each picker once it is shown and before it waits: lets a test drive it.
    static void setShownHook(std::function<void(CategoryPicker &)> hook);

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readChildren();

    int m_kind;
    QListWidget *m_parents;
    QListWidget *m_children;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QEventLoop *m_loop = nullptr;
    bool m_confirmed = false;
    QString m_id;
    QString m_name;
};

// Opens the picker for a detail line: `id` is the line's category in and the chosen one out,
// `name` its name. False when the user cancelled.
bool PickCategory(QWidget *editor, int kind, QString &id, QString &name);

} // namespace lumeno::ui
