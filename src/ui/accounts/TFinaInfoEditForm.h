#pragma once
// The account dialog ("财务信息"): a frameless panel that sits on the page it was moved to
// and edits one account, writing its opening or balance-change batch on "确定".

#include "core/data/AccountType.h"
#include "core/data/Money.h"

#include <QFrame>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class MoneyEdit;

class TFinaInfoEditForm : public QFrame
{
    Q_OBJECT
public:
    explicit TFinaInfoEditForm(TDM &dm, QWidget *host = nullptr);

    // A new account of the type; `forPicker` when the account picker's add item asked.
    void openNew(AccountType type, bool forPicker = false);
    void openEdit(int finaId, AccountType type);
    // "确定": false when the balance is refused or the book rejects the change (the
    // dialog then stays open).
    bool confirm();
    // "取消": nothing is written.
    void cancel();

    bool isOpen() const { return m_open; }
    AccountType accountType() const { return m_type; }
    int finaId() const { return m_finaId; }
    Money oldBalance() const { return m_oldBalance; }
    // Whether the account being or last edited was asked for by the account picker.
    bool openedFromPicker() const { return m_forPicker; }

    // Puts the dialog on another page; it keeps its state and stays open if it was.
    void moveTo(QWidget *host);
    QWidget *host() const { return m_host; }

signals:
    // After "确定" wrote the account: its id when it is new, 0 otherwise.
    void saved(int newFinaId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void prepare(AccountType type);
    void showOnHost();
    void place();

    TDM &m_dm;
    QPointer<QWidget> m_host;
    QButtonGroup *m_types;
    QComboBox *m_name;
    MoneyEdit *m_balance;
    QPlainTextEdit *m_memo;
    QLabel *m_hint;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_open = false;
    bool m_forPicker = false;
    AccountType m_type = AccountType::Cash;
    int m_finaId = 0;
    Money m_oldBalance;
};

} // namespace lumeno::ui
