#pragma once
// What the main window knows about the login while it lives: the settings read when it
// was first shown, the presses of "登录" so far and whether the user is in.

#include <QString>

namespace lumeno::ui {

struct LoginState {
    int attempts = 0;             // presses of "登录", counted from 1
    QString password;             // LoginPwd in its stored form, as read at the first show
    QString question;             // PwdQuestion as read then
    QString answer;               // PwdAnswer (the recovery record) as read then
    bool recoveryEnabled = false; // PwdFoundEnabled as read then
    bool loggedIn = false;        // the page-change rule reads this
    // The password in force, in clear: what the user logged in with (empty when no login
    // was asked) and, after "修改", the new one. The password page seals recovery with it.
    QString sessionPassword;
};

} // namespace lumeno::ui
