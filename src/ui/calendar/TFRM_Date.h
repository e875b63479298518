#pragma once
// The lunar month calendar of the welcome page: every day of a month with its lunar day,
// month starts, solar terms and festivals, and the details of the chosen day.

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QMenu;

namespace lumeno {

class TFRM_Date : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCells = 37;

    // `today` tells the current date; the panel opens on it. By default the system clock.
    explicit TFRM_Date(QWidget *parent = nullptr, std::function<QDate()> today = {});

    // Draws the month of `date` and describes `date`; the chosen day becomes its day.
    void ShowMonthOf(const QDate &date);

    // Chooses a day of the shown month, as a press on its cell does; other days are ignored.
    void ChooseDay(int day);

    // The date with the day reduced to the length of the month; invalid for a month outside 1-12.
    static QDate ClampDate(int year, int month, int day);

    int shownYear() const { return m_shownYear; }
    int shownMonth() const { return m_shownMonth; }
    int chosenDay() const { return m_chosenDay; }
    QDate describedDate() const { return m_described; }

    QSize sizeHint() const override;

public slots:
    // What the month menu, the year menu and "今天" do.
    void ShowMonth(int month);
    void ShowYear(int year);
    void ShowToday();

signals:
    // The date whose details the panel now shows.
    void dateDescribed(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader();
    void buildMenus();
    void placeChildren();
    void drawMonth(const QDate &date);
    void describe(const QDate &date);
    QPixmap todayPicture() const;

    std::function<QDate()> m_today;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    int m_chosenDay = 0;
    QDate m_described;

    QWidget *m_header = nullptr;
    QLabel *m_monthNumber = nullptr;
    QLabel *m_monthWord = nullptr;
    QLabel *m_yearNumber = nullptr;
    QLabel *m_yearWord = nullptr;
    QLabel *m_todayPicture = nullptr;
    QLabel *m_todayWord = nullptr;
    QLabel *m_backYear = nullptr;
    QLabel *m_backMonth = nullptr;
    std::array<QLabel *, 7> m_weekdays{};
    std::array<QLabel *, kCells> m_upper{};
    std::array<QLabel *, kCells> m_lower{};
    QWidget *m_highlight = nullptr;
    int m_highlightCell = -1;
    QLabel *m_chosenLine = nullptr;
    QLabel *m_starSignLine = nullptr;
    QLabel *m_lunarLine = nullptr;
    QLabel *m_yearLine = nullptr;
    QLabel *m_eventsLine = nullptr;
    QMenu *m_monthMenu = nullptr;
    QMenu *m_yearMenu = nullptr;
};

} // namespace lumeno
