/*
 * Builds the diary page, where five radio buttons choose a day, week, month or year entry, or a
 * text search. The first four kinds show a stacked page of year, month and period lists. Any
 * change there, unless m_building is set, runs OpenDiaryEntry. OpenDiaryEntry turns the selection
 * into a start date, colours the title by how that period relates to today and opens the book
 * entry. The two text fields and a hidden result window share one RecordBookBinding, so search
 * results and edited entries are the same rows.
 */
#include "ui/records/LogInfoPage.h"

#include "core/data/Notifier.h"
#include "core/data/Prompter.h"
#include "ui/records/RecordBookBinding.h"
#include "ui/records/RecordTopBar.h"
#include "ui/records/TLogInfoQueryForm.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Styles the selector strip, period lists and labels by object name, so the names set below must
// match these selectors.
const QString kStyle
    = QStringLiteral("QWidget#LogSelectors { background: #fbfcfd; border-bottom: 1px solid #e3e7ec; }"
                     "QListWidget { border: 1px solid #dfe3e8; background: #ffffff; }"
                     "QListWidget::item { padding: 2px 6px; }"
                     "QListWidget::item:selected { background: #d6e6fb; color: #1f2328; }"
                     "QLabel#LogTitle { font-size: 15px; font-weight: bold; padding: 8px 14px; background: #f3f6fa;"
                     " border-bottom: 1px solid #e3e7ec; }"
                     "QLabel#LogTextLabel { color: #2f3b4c; padding: 6px 2px 2px 2px; }");

// Period lists flow left to right and wrap, with a fixed height of `rows` text lines. At a font
// height of 16 and 2 rows that is 2*(16+6)+8 = 52 pixels.
QListWidget *periodList(const QString &objectName, QWidget *parent, int rows)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedHeight(rows * (list->fontMetrics().height() + 6) + 8);
    return list;
}

// Each item carries its year as data, which selectedYear reads back instead of parsing the text.
void fillYears(QComboBox *box, int currentYear)
{
    for (int y = DiaryPeriod::firstYear(currentYear); y <= DiaryPeriod::lastYear(currentYear); ++y)
        box->addItem(DiaryPeriod::yearEntry(y), y);
}

// The number an entry starts with ("41周:...", "  7日", " 3月", "2005年").
int leadingNumber(const QString &text, int width)
{
    // Only the first `width` characters are read and trimmed. With width 2, "41周:..." gives 41 and
    // " 3月" gives 3; with width 4, "2005年" gives 2005. Text that is not a number gives 0.
    return text.left(width).trimmed().toInt();
}

} // namespace

LogInfoPage::LogInfoPage(TDM &dm, ActionList &actions, QWidget *parent, const QDate &today)
    : QWidget(parent), m_dm(dm), m_today(today), m_book(dm)
{
    setObjectName(QStringLiteral("LogInfoPage"));
    setStyleSheet(kStyle);

    auto *bar = new RecordTopBar(this);
    auto *group = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("日记"), QStringLiteral("周记"), QStringLiteral("月记"),
                               QStringLiteral("年记"), QStringLiteral("查询")};
    auto *radios = new QWidget(bar);
    auto *radioLayout = new QHBoxLayout(radios);
    radioLayout->setContentsMargins(0, 0, 0, 0);
    radioLayout->setSpacing(14);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], radios);
        radio->setObjectName(QStringLiteral("LogKind%1").arg(i + 1));
        // Kinds are numbered from 1 in caption order, as kind() and radio() also count: 1 is 日记
        // and 5, the last, is the 查询 search.
        group->addButton(radio, i + 1);
        radioLayout->addWidget(radio);
        m_radios.append(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { ActionList::Guarded([this] { radioClicked(); }); });
    }
    m_radios[0]->setChecked(true);
    bar->layout()->addWidget(radios);
    m_search = bar->addSearchField(QStringLiteral("LogQueryText"), QStringLiteral("请输入要查询的记事内容"));
    m_searchButton = bar->addAction(actions, QStringLiteral("LogInfoQueryAction"));
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ActionList::Guarded([this] { SearchDiary(); }); });
    // The search field and its button stay hidden until radioClicked shows them for the search
    // kind.
    m_search->hide();
    m_searchButton->hide();
    bar->addStretch();

    m_selectors = new QStackedWidget(this);
    m_selectors->setObjectName(QStringLiteral("LogSelectors"));
    m_selectors->setAttribute(Qt::WA_StyledBackground);
    // Each call appends one page to the stack. Pages are added day, week, month, year, so stack
    // index k-1 belongs to kind k.
    auto page = [this](QWidget *&w) {
        w = new QWidget(m_selectors);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(14, 8, 14, 8);
        l->setSpacing(8);
        m_selectors->addWidget(w);
        return l;
    };
    QWidget *dayPage = nullptr;
    QWidget *weekPage = nullptr;
    QWidget *monthPage = nullptr;
    QWidget *yearPage = nullptr;
    // A period page: its year (and month) lists stacked at the left, the periods beside them.
    auto lay = [](QHBoxLayout *layout, std::initializer_list<QComboBox *> boxes, QListWidget *periods) {
        auto *column = new QVBoxLayout;
        for (QComboBox *box : boxes)
            column->addWidget(box);
        column->addStretch(1);
        layout->addLayout(column);
        layout->addWidget(periods, 1);
    };
    QHBoxLayout *dayLayout = page(dayPage);
    m_dayYear = new QComboBox(dayPage);
    m_dayYear->setObjectName(QStringLiteral("LogDayYear"));
    m_dayMonth = new QComboBox(dayPage);
    m_dayMonth->setObjectName(QStringLiteral("LogDayMonth"));
    m_days = periodList(QStringLiteral("LogDays"), dayPage, 2);
    lay(dayLayout, {m_dayYear, m_dayMonth}, m_days);

    QHBoxLayout *weekLayout = page(weekPage);
    m_weekYear = new QComboBox(weekPage);
    m_weekYear->setObjectName(QStringLiteral("LogWeekYear"));
    m_weeks = periodList(QStringLiteral("LogWeeks"), weekPage, 4);
    lay(weekLayout, {m_weekYear}, m_weeks);

    QHBoxLayout *monthLayout = page(monthPage);
    m_monthYear = new QComboBox(monthPage);
    m_monthYear->setObjectName(QStringLiteral("LogMonthYear"));
    m_months = periodList(QStringLiteral("LogMonths"), monthPage, 1);
    lay(monthLayout, {m_monthYear}, m_months);

    QHBoxLayout *yearLayout = page(yearPage);
    m_years = periodList(QStringLiteral("LogYears"), yearPage, 2);
    // The year page has no year box; the list of years is itself the selector.
    yearLayout->addWidget(m_years, 1);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("LogTitle"));

    auto textPane = [this](const QString &caption, QPlainTextEdit *&edit, const QString &name) {
        auto *pane = new QWidget(this);
        auto *l = new QVBoxLayout(pane);
        l->setContentsMargins(14, 0, 14, 6);
        l->setSpacing(2);
        auto *label = new QLabel(caption, pane);
        label->setObjectName(QStringLiteral("LogTextLabel"));
        edit = new QPlainTextEdit(pane);
        edit->setObjectName(name);
        l->addWidget(label);
        l->addWidget(edit, 1);
        return pane;
    };
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(textPane(QStringLiteral("计划, 愿景:"), m_text, QStringLiteral("LogText")));
    split->addWidget(textPane(QStringLiteral("事实, 总结:"), m_text2, QStringLiteral("LogText2")));
    split->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_selectors);
    layout->addWidget(m_title);
    layout->addWidget(split, 1);

    // The result window lists the same entries the text fields edit.
    m_results = new TLogInfoQueryForm(this);
    m_results->hide();
    // The result grid's TypeText and DateText columns are computed from each row's type and date.
    // Each is given only a reading function, with no second function.
    QHash<QString, RecordBookBinding::Access> shown;
    shown.insert(QStringLiteral("TypeText"), {[this](int row) { return DiaryPeriod::typeText(m_book.type(row)); }, {}});
    shown.insert(QStringLiteral("DateText"),
                 {[this](int row) { return DiaryPeriod::dateText(m_book.type(row), m_book.date(row)); }, {}});
    m_binding = new RecordBookBinding(m_book, m_results->grid(), shown, this);
    m_results->grid()->setEditable(false);
    m_binding->addMemo(m_text, QStringLiteral("LogText"));
    m_binding->addMemo(m_text2, QStringLiteral("LogText2"));
    // Every change of the current row is posted as a DiaryCurrentChanged notice.
    connect(m_binding, &RecordBookBinding::currentRowChanged, this,
            [] { Notifier::post(Notice::DiaryCurrentChanged); });

    // Selectors are filled before the signals below are connected, so building them opens no
    // entry.
    BuildDiarySelectors();

    // m_building suppresses reopening while lists are filled in code, both by BuildDiarySelectors
    // and by fillWeeks.
    auto reopen = [this] {
        if (!m_building)
            ActionList::Guarded([this] { OpenDiaryEntry(); });
    };
    for (QComboBox *box : {m_dayYear, m_dayMonth, m_monthYear})
        connect(box, &QComboBox::currentIndexChanged, this, reopen);
    connect(m_weekYear, &QComboBox::currentIndexChanged, this, [this, reopen] {
        if (m_building)
            return;
        // The week list names the days of the chosen year's weeks.
        fillWeeks(selectedYear(m_weekYear));
        reopen();
    });
    for (QListWidget *list : {m_days, m_weeks, m_months, m_years})
        connect(list, &QListWidget::currentRowChanged, this, reopen);
}

QRadioButton *LogInfoPage::radio(int kind) const
{
    // QList::value returns nullptr for a kind out of range, such as 0 or 6.
    return m_radios.value(kind - 1);
}

QComboBox *LogInfoPage::yearBox(int kind) const
{
    // Only the day, week and month pages have a year box.
    switch (kind) {
    case 1: return m_dayYear;
    case 2: return m_weekYear;
    case 3: return m_monthYear;
    default: return nullptr;
    }
}

int LogInfoPage::kind() const
{
    for (int i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return i + 1;
    return 1;
}

int LogInfoPage::selectedYear(QComboBox *box) const
{
    return box->currentData().toInt();
}

void LogInfoPage::fillWeeks(int year)
{
    // The caller's m_building is restored rather than cleared, so a call made during
    // BuildDiarySelectors does not end its guard early.
    const bool building = m_building;
    m_building = true;
    // The same row index is kept across years: row 40 stays the 41st week after the year changes.
    // A previous row of -1 leaves none selected.
    const int chosen = m_weeks->currentRow();
    m_weeks->clear();
    // 52 entries: a 53rd week is never offered.
    for (int w = 1; w <= 52; ++w)
        m_weeks->addItem(DiaryPeriod::weekEntry(year, w));
    m_weeks->setCurrentRow(chosen);
    m_building = building;
}

void LogInfoPage::BuildDiarySelectors()
{
    m_building = true;
    const int year = m_today.year();
    for (QComboBox *box : {m_dayYear, m_weekYear, m_monthYear}) {
        box->clear();
        fillYears(box, year);
        // The current year is selected by item data; findData gives -1 if the year is absent,
        // which leaves no selection.
        box->setCurrentIndex(box->findData(year));
    }
    m_dayMonth->clear();
    m_months->clear();
    for (int m = 1; m <= 12; ++m) {
        m_dayMonth->addItem(DiaryPeriod::monthBoxEntry(m), m);
        m_months->addItem(DiaryPeriod::monthListEntry(m));
    }
    m_dayMonth->setCurrentIndex(m_today.month() - 1);
    m_months->setCurrentRow(m_today.month() - 1);
    m_days->clear();
    for (int d = 1; d <= 31; ++d)
        m_days->addItem(DiaryPeriod::dayEntry(d));
    m_days->setCurrentRow(m_today.day() - 1);
    m_years->clear();
    for (int y = DiaryPeriod::firstYear(year); y <= DiaryPeriod::lastYear(year); ++y)
        m_years->addItem(DiaryPeriod::yearEntry(y));
    // The row is the offset from the first listed year: a first year of Y and today in Y+5 give
    // row 5.
    m_years->setCurrentRow(year - DiaryPeriod::firstYear(year));
    fillWeeks(year);
    const int week = m_today.weekNumber();
    // Weeks 1..52 map to rows 0..51; a week number of 53 leaves no week selected.
    m_weeks->setCurrentRow(week <= 52 ? week - 1 : -1);
    m_building = false;
}

void LogInfoPage::chooseKind(int kind)
{
    // An unknown kind does nothing. Otherwise the radio is checked in code and the click handling
    // runs by hand, since setChecked does not emit clicked.
    if (QRadioButton *r = radio(kind)) {
        r->setChecked(true);
        ActionList::Guarded([this] { radioClicked(); });
    }
}

void LogInfoPage::radioClicked()
{
    const int k = kind();
    // The search kind hides the period selectors. Any other kind shows its page at stack index k-1
    // and hides the result window.
    m_selectors->setVisible(k != SearchKind);
    if (k != SearchKind)
        m_selectors->setCurrentIndex(k - 1);
    m_search->setVisible(k == SearchKind);
    m_searchButton->setVisible(k == SearchKind);
    if (k != SearchKind)
        m_results->hide();
    // OpenDiaryEntry returns at once for the search kind, so switching to search opens nothing.
    OpenDiaryEntry();
}

void LogInfoPage::OpenDiaryEntry()
{
    const int k = kind();
    if (k == SearchKind)
        return;
    const auto diaryKind = DiaryKind(k);
    QDate start;
    QString period;
    switch (diaryKind) {
    case DiaryKind::Day: {
        const int year = selectedYear(m_dayYear);
        const int month = m_dayMonth->currentData().toInt();
        // With no current day item the day is 0, which makes the date invalid and leads to the
        // warning below.
        const int day = m_days->currentItem() ? leadingNumber(m_days->currentItem()->text(), 4) : 0;
        start = QDate(year, month, day);
        // Days up to 31 are offered for every month. A choice such as the 31st of a 30-day month
        // is caught here with a warning instead of opening an entry.
        if (!start.isValid()) {
            ShowWarning(QStringLiteral("%1年%2月没有%3日，请重新选择日期。").arg(year).arg(month).arg(day));
            return;
        }
        period = DiaryPeriod::dayTitle(start);
        break;
    }
    case DiaryKind::Week: {
        if (!m_weeks->currentItem())
            return;
        const int week = leadingNumber(m_weeks->currentItem()->text(), 2);
        start = DiaryPeriod::mondayOfIsoWeek(selectedYear(m_weekYear), week);
        period = QStringLiteral("周记 ") + m_weekYear->currentText() + QStringLiteral(" 第")
                 + m_weeks->currentItem()->text();
        break;
    }
    case DiaryKind::Month: {
        if (!m_months->currentItem())
            return;
        // Month and year entries start on the first day of their period: the month entry " 3月"
        // gives March 1 of the chosen year.
        start = QDate(selectedYear(m_monthYear), leadingNumber(m_months->currentItem()->text(), 2), 1);
        period = QStringLiteral("月记 ") + m_monthYear->currentText() + m_months->currentItem()->text();
        break;
    }
    case DiaryKind::Year: {
        if (!m_years->currentItem())
            return;
        start = QDate(leadingNumber(m_years->currentItem()->text(), 4), 1, 1);
        period = QStringLiteral("年记 ") + m_years->currentItem()->text();
        break;
    }
    }
    // The title is blue when the relation is Same, red when it is Later and black for any other,
    // with the relation word placed before the period text.
    const DiaryRelation relation = DiaryPeriod::relation(diaryKind, start, m_today);
    const char *colour = relation.when == DiaryRelation::Same    ? "blue"
                         : relation.when == DiaryRelation::Later ? "red"
                                                                 : "black";
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    m_title->setText(DiaryPeriod::relationWord(diaryKind, relation) + period);
    // The entry is opened last. An invalid day returns before this line, so the previous title and
    // entry stay in place.
    m_book.OpenEntry(diaryKind, start);
}

void LogInfoPage::SearchDiary()
{
    m_book.Search(m_search->text());
    // The window is placed only when it is not already showing, so a window the user moved stays
    // put. With a page width of 800 and a window width of 300, it goes to x = 800-300-24 = 476 and
    // 60 down in page coordinates, then mapped to the screen.
    if (!m_results->isVisible()) {
        const QPoint at = mapToGlobal(QPoint(width() - m_results->width() - 24, 60));
        m_results->move(at);
    }
    m_results->show();
    m_results->raise();
}

void LogInfoPage::ShowSearchTitle()
{
    // Only the search kind shows a result's title there. The title drops the relation colour and
    // is blank when there is no current row.
    if (kind() != SearchKind)
        return;
    const int row = m_binding->currentRow();
    m_title->setStyleSheet(QString());
    m_title->setText(row >= 0 ? m_book.title(row) : QString());
}

void LogInfoPage::hideEvent(QHideEvent *event)
{
    // Pending edits in the text fields are saved before the page hides.
    m_binding->save();
    QWidget::hideEvent(event);
}

} // namespace lumeno::ui
