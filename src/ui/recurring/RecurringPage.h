#pragma once
// The "周期记账" sub-page of 基础资料: the recurring entries with their rule and next due
// date; 增加 and 修改 open the template dialog, 暂停 pauses or resumes one, 删除 removes
// one and keeps the entries it posted.

#include <QWidget>
#include <functional>

class QPushButton;
class QTableWidget;

namespace lumeno {
class TDM;
struct RecurTemplate;
} // namespace lumeno

namespace lumeno::ui {

class RecurTemplateDialog;

class RecurringPage : public QWidget
{
    Q_OBJECT
public:
    explicit RecurringPage(TDM &dm, QWidget *parent = nullptr);

    void Reload();
    void Add();
    void EditCurrent();
    void TogglePause();
    void DeleteCurrent();
    // Opens the template dialog on `t` and reloads when it was saved.
    bool Edit(const RecurTemplate &t);

    QTableWidget *grid() const { return m_grid; }
    // A read-only list of whole rows with these column titles, as the recurring lists show.
    static void SetUpList(QTableWidget *grid, const QStringList &titles);
    int currentId() const;
    // The dialog while it is open, for tests; they answer it instead of the user.
    void setDialogHook(std::function<void(RecurTemplateDialog &)> hook) { m_hook = std::move(hook); }

private:
    TDM &m_dm;
    QTableWidget *m_grid;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_pause;
    QPushButton *m_delete;
    std::function<void(RecurTemplateDialog &)> m_hook;
};

} // namespace lumeno::ui
