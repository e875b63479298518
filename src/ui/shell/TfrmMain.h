#pragma once
// The main window: six pages under one page control, the action list and the single
// dispatch point for the notifications that dialogs and the data module post.

#include "core/data/Notifier.h"

#include <QMainWindow>

class QTabWidget;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(TDM &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;

    static QStringList pageCaptions();

    ActionList &actions() { return *m_actions; }
    QTabWidget *pages() const { return m_pages; }

    // Steps of the start sequence that belong to the window.
    void ResetPages();
    void SetTitle(const QString &title);
    void PrepareWindow();

    // What the restore hot key and a second start of the program do.
    void RestoreFromHotKey();

private:
    void onNotice(Notice notice, int param);

    TDM &m_dm;
    ActionList *m_actions = nullptr;
    QTabWidget *m_pages = nullptr;
};

} // namespace lumeno::ui
