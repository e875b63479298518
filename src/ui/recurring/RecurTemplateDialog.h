#pragma once
// Creating or changing a recurring entry: what it writes (kind, accounts, category,
// amount, texts) and its rule (every N days, weeks, months or years, the day of the
// month, the first date, and no end, an end date or a count), posting by itself or
// waiting to be asked, paused or not.

#include "core/recurring/RecurTemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace lumeno {
class TDM;
struct AccountRow;
} // namespace lumeno

namespace lumeno::ui {

class MoneyEdit;

class RecurTemplateDialog : public QDialog
{
    Q_OBJECT
public:
    RecurTemplateDialog(TDM &dm, const RecurTemplate &t, QWidget *parent = nullptr);

    // The template as the fields say.
    RecurTemplate value() const;
    // Checks and saves; on success the dialog is accepted. False, with the warning
    // shown, when something is missing.
    bool Save();
    const RecurTemplate &saved() const { return m_saved; }

    // The kind box's entries: 收入, 支出, then the transfers and loans.
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *accountBox() const { return m_account; }
    QComboBox *secondAccountBox() const { return m_account2; }
    QComboBox *categoryBox() const { return m_category; }
    MoneyEdit *amountEdit() const { return m_amount; }
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *unitBox() const { return m_unit; }
    QSpinBox *everyBox() const { return m_every; }
    QSpinBox *dayBox() const { return m_day; }
    QDateEdit *firstDateEdit() const { return m_first; }
    QComboBox *endBox() const { return m_end; }
    QDateEdit *endDateEdit() const { return m_endDate; }
    QSpinBox *countBox() const { return m_count; }
    QCheckBox *autoPostBox() const { return m_auto; }
    QCheckBox *pausedBox() const { return m_paused; }

private:
    void kindChanged();
    void unitChanged();
    void endChanged();
    void fillAccounts(QComboBox *box, const QList<AccountRow> &rows, int current);

    TDM &m_dm;
    RecurTemplate m_template;
    RecurTemplate m_saved;
    QComboBox *m_kind;
    QLineEdit *m_name;
    QLabel *m_accountLabel;
    QComboBox *m_account;
    QLabel *m_account2Label;
    QComboBox *m_account2;
    QLabel *m_categoryLabel;
    QComboBox *m_category;
    QLabel *m_linesNote;
    MoneyEdit *m_amount;
    QLineEdit *m_memo;
    QSpinBox *m_every;
    QComboBox *m_unit;
    QLabel *m_dayLabel;
    QSpinBox *m_day;
    QDateEdit *m_first;
    QComboBox *m_end;
    QDateEdit *m_endDate;
    QSpinBox *m_count;
    QCheckBox *m_auto;
    QCheckBox *m_paused;
};

} // namespace lumeno::ui
