#pragma once
// "调整余额": corrects an account's balance at the end of a chosen day with a system
// batch, without recording an income or expense.

#include "core/data/Money.h"

#include <QDateTime>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class MoneyEdit;

class TFinaBalEditForm : public QDialog
{
    Q_OBJECT
public:
    TFinaBalEditForm(TDM &dm, int finaId, const QString &accountName, const QDate &day, QWidget *parent = nullptr);

    int finaId() const { return m_finaId; }
    QDate day() const;
    // The running balance at the end of the chosen day, as shown.
    Money shownBalance() const { return m_shown; }

    QLabel *accountLabel() const { return m_account; }
    QDateEdit *dateEdit() const { return m_date; }
    MoneyEdit *currentEdit() const { return m_current; }
    MoneyEdit *adjustedEdit() const { return m_adjusted; }
    QPlainTextEdit *reasonEdit() const { return m_reason; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // 确定: writes the adjustment (nothing when the balance is left as shown) and closes.
    void Confirm();

private:
    void readShownBalance();

    TDM &m_dm;
    int m_finaId;
    Money m_shown;
    QLabel *m_account;
    QDateEdit *m_date;
    MoneyEdit *m_current;
    MoneyEdit *m_adjusted;
    QPlainTextEdit *m_reason;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lumeno::ui
