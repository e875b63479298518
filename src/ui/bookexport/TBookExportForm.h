#pragma once
// The dialog of "导出账本…": the form, the period, the accounts and the target file; the
// export runs with a progress bar and can be stopped, and leaves no half-written file.

#include "core/bookexport/BookExportOptions.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class TBookExportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBookExportForm(TDM &dm, QWidget *parent = nullptr);

    // What the dialog asks for as it stands; `error` says what is missing.
    BookExportOptions options(QString *error = nullptr) const;
    // Runs the export of options(); true when the file was written.
    bool Export();

    QComboBox *formatBox() const { return m_format; }
    QLineEdit *fileEdit() const { return m_file; }
    QRadioButton *allPeriod() const { return m_all; }
    QRadioButton *yearPeriod() const { return m_yearly; }
    QRadioButton *rangePeriod() const { return m_range; }
    QSpinBox *yearBox() const { return m_year; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QRadioButton *chosenAccounts() const { return m_chosen; }
    QListWidget *accountList() const { return m_accounts; }

private:
    void browse();
    void formatChanged();
    void updateEnabled();

    TDM &m_dm;
    QComboBox *m_format = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_yearly = nullptr;
    QRadioButton *m_range = nullptr;
    QSpinBox *m_year = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QRadioButton *m_everyAccount = nullptr;
    QRadioButton *m_chosen = nullptr;
    QListWidget *m_accounts = nullptr;
    QLineEdit *m_file = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_close = nullptr;
    bool m_running = false;
    bool m_stop = false;
};

} // namespace lumeno::ui
