#pragma once
// The financial report window: the secretary reads the report line by line on an 800 ms
// timer while her picture stands beside the window. Closing it at any step ends the report
// and takes the secretary with it.

#include "core/reports/FinancialReport.h"
#include "ui/reports/TFinaReportPicForm.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class TFinaReportForm : public QDialog
{
    Q_OBJECT
public:
    // `musicView` makes the small web view that plays the service's music page; none
    // leaves its place empty.
    TFinaReportForm(TDM &dm, FinancialReport::Kind kind, const QString &title,
                    const std::function<QWidget *(QWidget *parent)> &musicView = {}, QWidget *parent = nullptr);
    ~TFinaReportForm() override;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // One tick of the timer, as the timer runs it.
    void tick();
    QStringList lines() const;
    QTimer *timer() const { return m_timer; }
    TFinaReportPicForm *secretary() const { return m_secretary; }
    QLabel *leaveLink() const { return m_leaveLink; }
    QPushButton *closeButton() const { return m_close; }
    QTextEdit *text() const { return m_text; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void append(const QStringList &lines);
    void sendSecretaryAway();

    FinancialReport m_report;
    QString m_title;
    std::function<QDateTime()> m_clock;
    QTextEdit *m_text;
    QLabel *m_leaveLink;
    QPushButton *m_close;
    QTimer *m_timer;
    QPointer<TFinaReportPicForm> m_secretary;
    bool m_greeted = false;
};

} // namespace lumeno::ui
