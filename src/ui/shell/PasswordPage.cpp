/*
 * Lays out a password row and a recovery group, then fills them in Open() from the system config
 * read through TDM and from the session password held in LoginState. Both buttons pass their save
 * through ActionList::Guarded into SavePassword or SaveRecoverySettings. Each save passes
 * LoginState's session password to PasswordStore, so a password change also replaces that session
 * value. followRecoveryCheck keeps the question and answer fields enabled only while the recovery
 * box is checked.
 */
#include "ui/shell/PasswordPage.h"

#include "core/data/PasswordStore.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/data/WebPasswordVault.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/LoginState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno::ui {

PasswordPage::PasswordPage(TDM &dm, LoginState &state, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_state(state), m_password(new QLineEdit(this)),
      m_save(new QPushButton(QStringLiteral("修改"), this)),
      m_recovery(new QCheckBox(QStringLiteral("允许密码找回"), this)), m_question(new QComboBox(this)),
      m_answer(new QLineEdit(this)), m_set(new QPushButton(QStringLiteral("设置"), this))
{
    setObjectName(QStringLiteral("PasswordPage"));
    m_password->setObjectName(QStringLiteral("DefPwdEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_save->setObjectName(QStringLiteral("DefPwdSaveButton"));
    m_recovery->setObjectName(QStringLiteral("PwdFoundCheck"));
    m_question->setObjectName(QStringLiteral("PwdQuestionBox"));
    // Editable, so the user can type a question of their own. Index -1 leaves the box empty until
    // Open sets its text.
    m_question->setEditable(true);
    m_question->addItems(questions());
    m_question->setCurrentIndex(-1);
    m_answer->setObjectName(QStringLiteral("PwdAnswerEdit"));
    m_set->setObjectName(QStringLiteral("PwdFoundSetButton"));

    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QStringLiteral("登录密码:"), this));
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_save);

    auto *group = new QGroupBox(QStringLiteral("密码忘记时回答问题:"), this);
    group->setObjectName(QStringLiteral("PwdFoundGroup"));
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(m_recovery);
    form->addRow(QStringLiteral("提示问题:"), m_question);
    form->addRow(QStringLiteral("正确答案:"), m_answer);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(16, 16, 16, 14);
    groupLayout->addLayout(form);
    auto *setRow = new QHBoxLayout;
    setRow->addStretch(1);
    setRow->addWidget(m_set);
    groupLayout->addLayout(setRow);

    auto *column = new QVBoxLayout;
    column->setSpacing(22);
    column->addLayout(passwordRow);
    column->addWidget(group);
    column->addStretch(1);
    auto *columnBox = new QWidget(this);
    columnBox->setLayout(column);
    // The capped width keeps the form from stretching across a wide window.
    columnBox->setMaximumWidth(520);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->addWidget(columnBox, 1);
    layout->addStretch(0);

    connect(m_recovery, &QCheckBox::toggled, this, &PasswordPage::followRecoveryCheck);
    // Neither save is called directly; each runs inside ActionList::Guarded.
    connect(m_save, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { SavePassword(); }); });
    connect(m_set, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { SaveRecoverySettings(); }); });
    // The checkbox starts unchecked and toggled has not fired yet, so this call is what disables
    // the question and answer fields at first.
    followRecoveryCheck();
}

QStringList PasswordPage::questions()
{
    return {QStringLiteral("我最喜欢做的事情是什么?"), QStringLiteral("我最爱的人叫什么?"),
            QStringLiteral("我的出生日期是什么?")};
}

bool PasswordPage::Open()
{
    const SysCfg cfg = m_dm.ReadSysCfg();
    // Returning here leaves every field as it was.
    if (!cfg.present)
        return false;
    // The stored password cannot be shown; the one in force is known since the login.
    m_password->setText(m_state.sessionPassword);
    m_recovery->setChecked(cfg.pwdFoundEnabled);
    m_question->setEditText(cfg.pwdQuestion);
    // A saved answer is never loaded back; the placeholder set by showAnswerKept marks that one
    // exists, and only when recovery is on and PasswordStore accepts the stored value as a
    // recovery record.
    m_answer->clear();
    showAnswerKept(cfg.pwdFoundEnabled && PasswordStore::IsRecoveryRecord(cfg.pwdAnswer));
    // setChecked emits toggled only when the state changes, so this explicit call covers a box
    // that was already in the loaded state.
    followRecoveryCheck();
    return true;
}

void PasswordPage::SavePassword()
{
    const QString typed = m_password->text();
    if (!PasswordStore::IsAcceptablePassword(typed)) {
        ShowWarning(PasswordStore::unacceptablePasswordMessage());
        // The rejected text is selected and focused so the user can retype it at once.
        m_password->selectAll();
        m_password->setFocus();
        return;
    }
    WebPasswordVault &vault = WebPasswordVault::instance();
    // When the vault reports a refusal, the reason is shown and nothing is saved.
    if (const QString refusal = vault.ChangeRefusal(m_dm.db()); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    // The web book's passwords follow the login password in the same transaction, so that
    // they never rest under a key that no password gives.
    vault.ChangePassword(m_dm.db(), typed,
                         [&] { PasswordStore::SavePassword(m_dm.db(), typed, m_state.sessionPassword); });
    // The session password is replaced only after both stores were written, because the calls
    // above still needed it as the old password.
    m_state.sessionPassword = typed;
    ShowInfo(QStringLiteral("密码修改完成! "));
}

void PasswordPage::SaveRecoverySettings()
{
    const bool enabled = m_recovery->isChecked();
    // On an editable combo box, currentText() is the typed question, whether or not it is one of
    // the listed ones.
    PasswordStore::SaveRecoverySettings(m_dm.db(), enabled, m_question->currentText(), m_answer->text(),
                                        m_state.sessionPassword);
    // The typed answer is cleared right after saving, and the placeholder then shows whether an
    // answer is kept.
    m_answer->clear();
    showAnswerKept(enabled);
    ShowInfo(QStringLiteral("密码提示设置完成! "));
}

void PasswordPage::followRecoveryCheck()
{
    const bool on = m_recovery->isChecked();
    m_question->setEnabled(on);
    m_answer->setEnabled(on);
}

void PasswordPage::showAnswerKept(bool kept)
{
    // The answer is not kept readable, so the field cannot show it.
    m_answer->setPlaceholderText(kept ? QStringLiteral("已设置（不显示），留空则保留原答案") : QString());
}

} // namespace lumeno::ui
