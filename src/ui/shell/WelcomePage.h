#pragma once
// The first page of the main window: a picture, the introduction, the login panel and,
// once the user is in, the calendar panel and the box on the merits of keeping books.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace lumeno {
class TFRM_Date;
}

namespace lumeno::ui {

class WelcomePicture;

class WelcomePage : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePage(QWidget *parent = nullptr);

    static QStringList introLines();
    static QStringList advantageLines();

    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_login; }
    QPushButton *recoverLink() const { return m_recover; }
    QWidget *loginPanel() const { return m_loginPanel; }
    QTextEdit *introBox() const { return m_intro; }
    QTextEdit *advantagesBox() const { return m_advantages; }
    // Holds the calendar panel; hidden until the login.
    QWidget *calendarPlace() const { return m_calendarPlace; }
    TFRM_Date *calendar() const { return m_calendar; }

    void setTitle(const QString &title);
    // The hint the whole page shows while the login is awaited; empty turns it off.
    void setPageHint(const QString &hint);
    QString pageHint() const { return toolTip(); }

    // Before the login: the login panel. After: the calendar and the merits box.
    void showLoggedIn(bool loggedIn);

signals:
    void loginPressed();
    void recoverPressed();

private:
    QWidget *buildLoginPanel();

    WelcomePicture *m_picture;
    QTextEdit *m_intro;
    QTextEdit *m_advantages;
    QWidget *m_loginPanel = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_recover = nullptr;
    QWidget *m_calendarPlace;
    TFRM_Date *m_calendar;
};

} // namespace lumeno::ui
