/*
 * Builds the main window's status bar as one permanent row holding a clock, a blinking tip, a red
 * notice, a help button and the version, so that transient status messages cannot hide it. Two
 * one-second timers drive it: one rewrites the clock text, and the other toggles the tip between
 * two orange shades by swapping its style sheet. The notice pane is visible only while it has
 * text, and the help button is enabled only while a handler is set.
 */
#include "ui/shell/MainStatusBar.h"

#include "core/data/ProgramVersion.h"
#include "ui/shell/ShellPictures.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace lumeno::ui {

namespace {
// Both sheets use the same StatusTip selector, so swapping them changes only the colour.
const QString kTipOn = QStringLiteral("QLabel#StatusTip { color: #e8710a; }");
const QString kTipOff = QStringLiteral("QLabel#StatusTip { color: #f6c59a; }");

QLabel *pane(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setProperty("statusPane", true);
    return l;
}
} // namespace

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent), m_clockTimer(new QTimer(this)), m_blinkTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("MainStatusBar"));
    setSizeGripEnabled(false);

    // One row of panes that no transient message can cover.
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);

    m_clock = pane(QStringLiteral("StatusClock"), row);
    m_tip = pane(QStringLiteral("StatusTip"), row);
    m_tip->setText(firstTip());
    m_tip->setStyleSheet(kTipOn);
    m_tip->setMinimumWidth(100);
    m_notice = pane(QStringLiteral("StatusNotice"), row);
    m_notice->setStyleSheet(QStringLiteral("QLabel#StatusNotice { color: #c0392b; }"));
    m_notice->hide();
    m_help = new QToolButton(row);
    m_help->setObjectName(QStringLiteral("StatusHelp"));
    m_help->setText(QStringLiteral("帮助中心"));
    m_help->setIcon(ShellPictures::helpGlyph(16));
    m_help->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_help->setAutoRaise(true);
    m_help->setEnabled(false);
    m_help->setCursor(Qt::PointingHandCursor);
    connect(m_help, &QToolButton::clicked, this, [this] {
        if (m_helpHandler)
            m_helpHandler();
    });
    m_version = pane(QStringLiteral("StatusVersion"), row);
    m_version->setText(QStringLiteral("版本：") + ProgramVersion::shortNumber());

    layout->addWidget(m_clock);
    layout->addWidget(m_tip, 1);
    layout->addWidget(m_notice);
    layout->addWidget(m_help);
    layout->addWidget(m_version);
    // With stretch 1 the row takes the bar's width, and inside it the tip takes the row's spare
    // width.
    addPermanentWidget(row, 1);

    // Filling the clock now keeps the pane from being empty during the first second.
    tick();
    connect(m_clockTimer, &QTimer::timeout, this, &MainStatusBar::tick);
    m_clockTimer->start(1000);
    connect(m_blinkTimer, &QTimer::timeout, this, &MainStatusBar::blink);
    m_blinkTimer->start(1000);
}

QString MainStatusBar::firstTip()
{
    return QStringLiteral("尊敬的Lumeno用户，欢迎您：开心记账，幸福理财。在右上角的登录窗口输入密码，默认为417395.");
}

QString MainStatusBar::tip() const
{
    return m_tip->text();
}

void MainStatusBar::setTip(const QString &text)
{
    m_tip->setText(text);
}

QString MainStatusBar::clockText() const
{
    return m_clock->text();
}

QString MainStatusBar::notice() const
{
    return m_notice->text();
}

void MainStatusBar::setNotice(const QString &text)
{
    m_notice->setText(text);
    // An empty text hides the pane, so clearing the notice also gives its space back to the tip.
    m_notice->setVisible(!text.isEmpty());
}

void MainStatusBar::setHelpHandler(std::function<void()> handler)
{
    m_helpHandler = std::move(handler);
    // Setting an empty handler disables the button, and the click lambda checks for a handler
    // again anyway.
    m_help->setEnabled(bool(m_helpHandler));
}

void MainStatusBar::tick()
{
    m_clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void MainStatusBar::blink()
{
    // The construction set kTipOn, and each flip alternates between the two sheets once per
    // second.
    m_blinkOn = !m_blinkOn;
    m_tip->setStyleSheet(m_blinkOn ? kTipOn : kTipOff);
}

} // namespace lumeno::ui
