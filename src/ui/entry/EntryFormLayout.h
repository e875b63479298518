#pragma once
// The layout the income, expense and stock dialogs share, so that the entry dialogs
// beside the ledger list look and key alike: title, date and account, item name, the
// lines grid, the total, the memo and the buttons, with Ctrl+I and Ctrl+D on the line buttons.

class QLabel;
class QPushButton;
class QWidget;

namespace lumeno::ui {

struct EntryFormParts {
    QLabel *title;
    QWidget *date;
    QWidget *account;
    QWidget *name;
    QWidget *lines;
    QLabel *total;
    QWidget *memo;
    QPushButton *add;
    QPushButton *remove;
    QPushButton *ok;
    QPushButton *cancel;
};

void BuildEntryFormLayout(QWidget *form, const EntryFormParts &parts);

} // namespace lumeno::ui
