/*
 * Runs the financial report dialog: a single-shot 800 ms timer drives FinancialReport one step at
 * a time, and each step's lines are appended to a read-only text view. On the first show, a
 * separate secretary picture window appears beside the dialog. The report decides when the picture
 * hides and when reading ends. At the end the hint changes and a link appears; the link hides the
 * picture and appends the parting lines. Closing through done stops the timer and deletes the
 * picture, and because m_secretary is a QPointer, every later check sees null.
 */
#include "ui/reports/TFinaReportForm.h"

#include "core/data/TDM.h"
#include "ui/reports/TFinaReportPicForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno::ui {

TFinaReportForm::TFinaReportForm(TDM &dm, FinancialReport::Kind kind, const QString &title,
                                 const std::function<QWidget *(QWidget *parent)> &musicView, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_report(dm.db(), kind), m_title(title),
      m_clock([] { return QDateTime::currentDateTime(); }), m_text(new QTextEdit(this)),
      m_leaveLink(new QLabel(QStringLiteral("<a href=\"leave\" style=\"color: rgb(255,128,0);\">"
                                            "让秘书先退下，我要慢慢研究。</a>"),
                             this)),
      m_close(new QPushButton(QStringLiteral("知道了"), this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TFinaReportForm"));
    setWindowTitle(QStringLiteral("财务报表"));
    // Closing only hides the dialog; whoever created it decides when it is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_text->setObjectName(QStringLiteral("ReportText"));
    m_text->setReadOnly(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(15);
    m_text->setFont(font);
    QPalette pal = m_text->palette();
    // Background and text take the tooltip roles of the dialog's palette instead of the usual
    // editor colours.
    pal.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    m_text->setPalette(pal);

    m_leaveLink->setObjectName(QStringLiteral("LeaveLink"));
    m_leaveLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_leaveLink->hide();
    connect(m_leaveLink, &QLabel::linkActivated, this, &TFinaReportForm::sendSecretaryAway);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_leaveLink);
    bottom->addStretch(1);
    // With no musicView factory, the bottom row holds only the link, the stretch and the button.
    if (musicView) {
        QWidget *music = musicView(this);
        music->setObjectName(QStringLiteral("MusicView"));
        music->setFixedSize(161, 129);
        bottom->addWidget(music);
    }
    bottom->addWidget(m_close, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(bottom);
    resize(603, 480);

    // The timer runs from creation; each step stops it and the next 800 ms count from the
    // end of the step.
    m_timer->setObjectName(QStringLiteral("ReportTimer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(800);
    connect(m_timer, &QTimer::timeout, this, &TFinaReportForm::tick);
    // Started here, the first step fires 800 ms after construction, whether or not the dialog has
    // been shown by then.
    m_timer->start();
}

TFinaReportForm::~TFinaReportForm()
{
    // After done has deleted the picture, the QPointer is null and this delete does nothing.
    delete m_secretary;
}

void TFinaReportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The greeting and the picture come only with the first show; showing again after a hide adds
    // nothing.
    if (m_greeted)
        return;
    m_greeted = true;
    setWindowTitle(FinancialReport::caption(m_report.kind()));
    m_secretary = new TFinaReportPicForm(this);
    // Placed 50 px right of and 80 px below the dialog frame's top-left corner.
    m_secretary->move(frameGeometry().left() + 50, frameGeometry().top() + 80);
    m_secretary->setHint(QStringLiteral("总书记您好！请喝杯茶."));
    m_secretary->showWithHint();
    append({FinancialReport::greeting(m_title)});
}

void TFinaReportForm::tick()
{
    // Stopping first keeps a single pending step even when tick is called directly instead of by
    // the timer.
    m_timer->stop();
    // Once the report has finished, a further call appends nothing and leaves the timer stopped.
    if (m_report.finished())
        return;
    // The time comes from the clock set through setClock, current time by default, so each step
    // can be run against a fixed time.
    const FinancialReport::Tick t = m_report.tick(m_clock());
    if (t.hideSecretary && m_secretary)
        m_secretary->hide();
    // On the final step the hint changes and the link shows, and the timer is not restarted below.
    if (t.finished) {
        if (m_secretary) {
            m_secretary->setHint(QStringLiteral("汇报完毕！"));
            m_secretary->showWithHint();
        }
        m_leaveLink->show();
    }
    append(t.lines);
    if (!t.finished)
        m_timer->start();
}

void TFinaReportForm::sendSecretaryAway()
{
    m_leaveLink->hide();
    if (m_secretary)
        m_secretary->hide();
    // The parting text is split on newlines so that each line becomes its own block.
    append(FinancialReport::partingLines().split(QLatin1Char('\n')));
}

void TFinaReportForm::done(int result)
{
    // Closing ends every state at once: no further step runs and the secretary goes.
    m_timer->stop();
    // done is reached by accept and reject alike, so every way of closing stops the timer.
    delete m_secretary;
    QDialog::done(result);
}

void TFinaReportForm::append(const QStringList &lines)
{
    // Inserted as plain text, so that the report's leading blanks stay as written.
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    for (const QString &line : lines) {
        // No block break is inserted while the document is empty, so the text never starts with a
        // blank line; appending ["a", "b"] to an empty view gives "a\nb".
        if (!m_text->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line);
    }
    // Setting the cursor at the end and scrolling to it keeps the newest line in sight.
    m_text->setTextCursor(cursor);
    m_text->ensureCursorVisible();
}

QStringList TFinaReportForm::lines() const
{
    // Gives one entry per block; an empty view gives a single empty string.
    return m_text->toPlainText().split(QLatin1Char('\n'));
}

} // namespace lumeno::ui
