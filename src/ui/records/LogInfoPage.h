#pragma once
// The "记事" page: a diary entry per day, week, month or year picked with the period
// selectors, titled by where the period lies from today, with its two texts; and the
// search mode, whose results list in the tool window TLogInfoQueryForm.

#include "core/records/LogInfoBook.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class RecordBookBinding;
class TLogInfoQueryForm;

class LogInfoPage : public QWidget
{
    Q_OBJECT
public:
    // 1 to 4 are the period kinds; 5 is the search mode.
    static constexpr int SearchKind = 5;

    LogInfoPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    // Fills the selectors for `today`; once, when the page is made.
    void BuildDiarySelectors();
    // Opens the entry of the chosen period (nothing in search mode).
    void OpenDiaryEntry();
    void SearchDiary();
    // In search mode the title names the current result.
    void ShowSearchTitle();
    // Checks a radio button (1 to 5) as a click does.
    void chooseKind(int kind);
    int kind() const;

    LogInfoBook &book() { return m_book; }
    RecordBookBinding *binding() const { return m_binding; }
    TLogInfoQueryForm *searchWindow() const { return m_results; }
    QRadioButton *radio(int kind) const;
    QComboBox *yearBox(int kind) const;
    QComboBox *monthBox() const { return m_dayMonth; }
    QListWidget *dayList() const { return m_days; }
    QListWidget *weekList() const { return m_weeks; }
    QListWidget *monthList() const { return m_months; }
    QListWidget *yearList() const { return m_years; }
    QLineEdit *searchField() const { return m_search; }
    QLabel *title() const { return m_title; }
    QPlainTextEdit *planText() const { return m_text; }
    QPlainTextEdit *factText() const { return m_text2; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void radioClicked();
    void fillWeeks(int year);
    int selectedYear(QComboBox *box) const;

    TDM &m_dm;
    QDate m_today;
    LogInfoBook m_book;
    QList<QRadioButton *> m_radios;
    QLineEdit *m_search;
    QToolButton *m_searchButton;
    QStackedWidget *m_selectors;
    QComboBox *m_dayYear;
    QComboBox *m_dayMonth;
    QListWidget *m_days;
    QComboBox *m_weekYear;
    QListWidget *m_weeks;
    QComboBox *m_monthYear;
    QListWidget *m_months;
    QListWidget *m_years;
    QLabel *m_title;
    QPlainTextEdit *m_text;
    QPlainTextEdit *m_text2;
    TLogInfoQueryForm *m_results;
    RecordBookBinding *m_binding;
    bool m_building = false;
};

} // namespace lumeno::ui
