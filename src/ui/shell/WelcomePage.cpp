/*
 * Builds the welcome page from a scaling picture, two read-only text boxes, a login card and a
 * calendar card. They sit in a stretching left column and a fixed 340-pixel right column. The
 * constructor creates the boxes, then buildLoginPanel() fills the login members, and it ends with
 * showLoggedIn(false), so the page starts with only the login card beside the picture and
 * introduction. showLoggedIn() later swaps the login card for the calendar and advantages boxes.
 * The login button and Return in the password line both end in loginPressed.
 */
#include "ui/shell/WelcomePage.h"

#include "ui/calendar/TFRM_Date.h"
#include "ui/shell/ShellPictures.h"
#include "ui/shell/WelcomePicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// A read-only box of lines; the first line reads as the box's heading.
QTextEdit *textBox(const QString &name, const QStringList &lines, QWidget *parent)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    // On a small screen what does not fit scrolls rather than being cut off.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setPlainText(lines.join(QLatin1Char('\n')));

    QTextCursor c(box->document());
    QTextBlockFormat spacing;
    spacing.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.select(QTextCursor::Document);
    c.mergeBlockFormat(spacing);
    // BlockUnderCursor at the start covers only the first block, so the bold, larger, blue heading
    // format falls on the first line alone.
    c.movePosition(QTextCursor::Start);
    c.select(QTextCursor::BlockUnderCursor);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    // The heading is 1.25 times the box font: a 10-point font gives a 12.5-point heading.
    heading.setFontPointSize(box->font().pointSizeF() * 1.25);
    heading.setForeground(QColor(0x1a, 0x5f, 0xb4));
    c.mergeCharFormat(heading);
    return box;
}

} // namespace

WelcomePage::WelcomePage(QWidget *parent)
    : QWidget(parent), m_picture(new WelcomePicture(this)),
      m_intro(textBox(QStringLiteral("WelcomeIntro"), introLines(), this)),
      m_advantages(textBox(QStringLiteral("WelcomeAdvantages"), advantageLines(), this)),
      m_calendarPlace(new QWidget(this)), m_calendar(nullptr)
{
    setObjectName(QStringLiteral("WelcomePage"));
    // The same "card" property is set on the intro, advantages, login and calendar panels, so one
    // [card="true"] style-sheet selector can reach all four.
    m_intro->setProperty("card", true);
    m_advantages->setProperty("card", true);
    // On a low screen the boxes give up height to the picture's minimum and scroll.
    m_intro->setMinimumHeight(90);
    m_intro->setMaximumHeight(142);
    m_advantages->setMinimumHeight(120);

    m_calendarPlace->setObjectName(QStringLiteral("CalendarPlace"));
    m_calendarPlace->setProperty("card", true);
    auto *calendarLayout = new QVBoxLayout(m_calendarPlace);
    calendarLayout->setContentsMargins(10, 10, 10, 10);
    // The calendar is a child of the calendar place, so hiding that place in showLoggedIn(false)
    // hides the calendar with it.
    m_calendar = new TFRM_Date(m_calendarPlace);
    // Centred and pinned to the top, the calendar keeps its own size instead of stretching to the
    // card's width.
    calendarLayout->addWidget(m_calendar, 0, Qt::AlignHCenter | Qt::AlignTop);

    auto *left = new QVBoxLayout;
    left->setSpacing(14);
    left->addWidget(m_picture, 1);
    left->addWidget(m_intro);
    left->addWidget(m_advantages);

    auto *right = new QVBoxLayout;
    right->setSpacing(14);
    right->addWidget(buildLoginPanel());
    right->addWidget(m_calendarPlace);
    // The trailing stretch keeps both cards at the top of the right column when the window is
    // taller than they need.
    right->addStretch(1);

    auto *rightColumn = new QWidget(this);
    // With the right column fixed at 340 px, widening the window only widens the left column,
    // which the main layout adds with stretch 1.
    rightColumn->setFixedWidth(340);
    rightColumn->setLayout(right);
    // Clearing the column's own margins lines its cards up with the page's 18 px outer margin
    // instead of insetting them further.
    right->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(18);
    layout->addLayout(left, 1);
    layout->addWidget(rightColumn);

    // Starts logged out; m_loginPanel exists by now because buildLoginPanel() ran above.
    showLoggedIn(false);
}

QStringList WelcomePage::introLines()
{
    return {QStringLiteral("您个人理财的好帮手！"), QStringLiteral("其独特的电脑记账功能，使您可以安全可靠记账"),
            QStringLiteral("努力赚钱，明白花钱，相信它会成为您个人理财的好帮手！")};
}

QStringList WelcomePage::advantageLines()
{
    // The empty second entry becomes a blank line between the heading and the four merits. The
    // first entry takes the heading format in textBox().
    return {QStringLiteral("理财的优点"),
            QString(),
            QStringLiteral("电子记帐： 简单易懂，随时能管好自己的财富帐 "),
            QStringLiteral("收支类别： 100％由您自定义，灵活易用 "),
            QStringLiteral("统计分析： 收支报表，图文并茂，明白花钱，一目了然"),
            QStringLiteral("数据安全： 机密数据保存在自己的电脑上，安全无忧")};
}

QWidget *WelcomePage::buildLoginPanel()
{
    // Kept in m_loginPanel as well as returned, because showLoggedIn() toggles its visibility
    // later.
    m_loginPanel = new QWidget(this);
    m_loginPanel->setObjectName(QStringLiteral("LoginPanel"));
    m_loginPanel->setProperty("card", true);

    auto *lock = new QLabel(m_loginPanel);
    lock->setObjectName(QStringLiteral("LoginLock"));
    lock->setPixmap(ShellPictures::lock(56));
    auto *greeting = new QLabel(QStringLiteral("尊贵的用户, 你好!"), m_loginPanel);
    greeting->setObjectName(QStringLiteral("LoginGreeting"));

    auto *label = new QLabel(QStringLiteral("登录密码:"), m_loginPanel);
    label->setObjectName(QStringLiteral("LoginPwdLabel"));
    m_password = new QLineEdit(m_loginPanel);
    m_password->setObjectName(QStringLiteral("LoginPwdEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(
        QStringLiteral("请您输入用户密码。初始密码为417395。您可以进入之后在[基础资料-->登录密码]处修改。"));
    label->setBuddy(m_password);

    m_login = new QPushButton(QStringLiteral("登录"), m_loginPanel);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_login->setToolTip(QStringLiteral("输入正确密码后点登录，进入理财管理。"));
    // Qt's default-button handling belongs to QDialog, so on this page Return reaches the button
    // only through the returnPressed connection below.
    m_login->setDefault(true);
    m_login->setCursor(Qt::PointingHandCursor);

    m_recover = new QPushButton(QStringLiteral("找回密码"), m_loginPanel);
    m_recover->setObjectName(QStringLiteral("RecoverLink"));
    m_recover->setToolTip(QStringLiteral("密码遗忘了，点此处查询。"));
    m_recover->setFlat(true);
    m_recover->setCursor(Qt::PointingHandCursor);
    // This page never enables the link; whoever holds recoverLink() decides when recoverPressed
    // can be emitted.
    m_recover->setEnabled(false);

    connect(m_login, &QPushButton::clicked, this, &WelcomePage::loginPressed);
    // Return clicks the button, so typing and clicking reach loginPressed by one path, and a
    // disabled button blocks both.
    connect(m_password, &QLineEdit::returnPressed, m_login, &QPushButton::click);
    connect(m_recover, &QPushButton::clicked, this, &WelcomePage::recoverPressed);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(lock);
    head->addWidget(greeting, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_recover);
    buttons->addStretch(1);
    buttons->addWidget(m_login);

    auto *layout = new QVBoxLayout(m_loginPanel);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    layout->addLayout(head);
    layout->addSpacing(4);
    layout->addWidget(label);
    layout->addWidget(m_password);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    return m_loginPanel;
}

void WelcomePage::setTitle(const QString &title)
{
    m_picture->setTitle(title);
}

void WelcomePage::setPageHint(const QString &hint)
{
    // The hint is the page's own tool tip, so pageHint() reads it back and an empty string removes
    // it.
    setToolTip(hint);
}

void WelcomePage::showLoggedIn(bool loggedIn)
{
    // All three are set together, so the login card and the logged-in panels are never shown at
    // once.
    m_loginPanel->setVisible(!loggedIn);
    m_calendarPlace->setVisible(loggedIn);
    m_advantages->setVisible(loggedIn);
}

} // namespace lumeno::ui
