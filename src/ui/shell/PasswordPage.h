#pragma once
// The sub-page "登录密码" of the 基础资料 page: replacing the login password and setting
// the question whose answer reveals it.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

struct LoginState;

class PasswordPage : public QWidget
{
    Q_OBJECT
public:
    PasswordPage(TDM &dm, LoginState &state, QWidget *parent = nullptr);

    static QStringList questions();

    // Fills the page from dSysCfg; false (and nothing filled) when there is no row.
    bool Open();
    // "修改": the password exactly as typed; refused, with the reason, when it begins or
    // ends with a blank or while the web login book's passwords could not follow it.
    void SavePassword();
    // "设置": recovery on or off, its question and answer.
    void SaveRecoverySettings();

    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *saveButton() const { return m_save; }
    QCheckBox *recoveryCheck() const { return m_recovery; }
    QComboBox *questionBox() const { return m_question; }
    QLineEdit *answerEdit() const { return m_answer; }
    QPushButton *setButton() const { return m_set; }

private:
    void followRecoveryCheck();
    void showAnswerKept(bool kept);

    TDM &m_dm;
    LoginState &m_state;
    QLineEdit *m_password;
    QPushButton *m_save;
    QCheckBox *m_recovery;
    QComboBox *m_question;
    QLineEdit *m_answer;
    QPushButton *m_set;
};

} // namespace lumeno::ui
