/*
 * Draws a Chinese lunar calendar for one Gregorian month as a grid of labels. Each day cell has an
 * upper label with the day number and a lower label with its lunar day, lunar month start, solar
 * term or festival, as the lunar helpers report. placeChildren positions every child by hand from
 * fixed vertical constants and a width split into seven columns, and runs again on each resize.
 * drawMonth rebuilds the grid and header for a date, while ChooseDay only moves the highlight;
 * both end in describe, which fills the detail lines and emits dateDescribed. Presses and
 * right-clicks on child labels reach the panel through eventFilter, which drives today, day choice
 * and the two menus.
 */
#include "ui/calendar/TFRM_Date.h"

#include "core/calendar/Lunar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumeno {

namespace {

using namespace lumeno::calendar;

// The range offered by the year menu; ShowYear also refuses any year outside it.
constexpr int kFirstMenuYear = 1901;
constexpr int kLastMenuYear = 2050;

// Vertical plan of the panel, in pixels from its top.
constexpr int kHeaderHeight = 36;
constexpr int kWeekdayTop = 38;
constexpr int kWeekdayHeight = 18;
constexpr int kGridTop = 58;
constexpr int kRowPitch = 32;
constexpr int kRows = 6;
constexpr int kUpperHeight = 18;
constexpr int kLowerHeight = 13;
// The detail lines start just under the six grid rows, at 58 + 6 × 32 + 2 = 252. Three 15-pixel
// lines then end at 297, inside the base height of 299.
constexpr int kLinesTop = kGridTop + kRows * kRowPitch + 2;
constexpr int kLineHeight = 15;
constexpr int kBaseWidth = 308;
constexpr int kBaseHeight = 299;

const QColor kWeekendRed(0xD0, 0x10, 0x10);
const QColor kNewMoonRed(0xE0, 0x20, 0x20);
const QColor kFestivalOrange(0xF0, 0x80, 0x00);
const QColor kTermBlue(0x10, 0x50, 0xD0);
const QColor kDayBlack(0x20, 0x20, 0x20);
const QColor kLunarGrey(0x60, 0x60, 0x60);
const QColor kHeaderBlue(0x1F, 0x4E, 0x8C);
const QColor kFaint(0xEC, 0xF1, 0xF8);
const QColor kBand(0xEE, 0xF3, 0xFA);
const QColor kBandLine(0xC8, 0xD6, 0xEA);

// QLabel paints its text with the palette's WindowText role, so the colour is set there.
void SetColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLabel *MakeLabel(QWidget *parent, const QString &objectName, int pointSize, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// Columns 0 and 6 are Sunday and Saturday, because the grid starts each week on Sunday.
bool IsWeekendColumn(int cell)
{
    const int column = cell % 7;
    return column == 0 || column == 6;
}

} // namespace

// An empty today function is replaced by the system clock, so m_today can always be called.
TFRM_Date::TFRM_Date(QWidget *parent, std::function<QDate()> today)
    : QWidget(parent), m_today(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setWindowTitle(QStringLiteral("农历日历表"));
    // The panel is frameless only as a top-level window; inside a parent it keeps its normal
    // flags.
    setWindowFlag(Qt::FramelessWindowHint, parent == nullptr);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setMinimumSize(kBaseWidth, kBaseHeight);

    // Created first so that everything else lies above them.
    m_backYear = MakeLabel(this, QStringLiteral("backYear"), 40, true);
    m_backMonth = MakeLabel(this, QStringLiteral("backMonth"), 110, true);
    for (QLabel *back : {m_backYear, m_backMonth}) {
        SetColour(back, kFaint);
        back->setAlignment(Qt::AlignCenter);
        // Filtered so that right-clicks on the large faint numbers also open the month and year
        // menus.
        back->installEventFilter(this);
    }

    m_highlight = new QWidget(this);
    m_highlight->setObjectName(QStringLiteral("highlight"));
    m_highlight->setAttribute(Qt::WA_StyledBackground);
    m_highlight->setStyleSheet(
        QStringLiteral("#highlight { background: #D6E6FB; border: 1px solid #7DA7DB; border-radius: 3px; }"));
    // Stays hidden until drawMonth places it on a cell.
    m_highlight->hide();

    buildHeader();

    static const QStringList weekdays = QStringLiteral("星期日 星期一 星期二 星期三 星期四 星期五 星期六").split(u' ');
    for (int i = 0; i < 7; ++i) {
        QLabel *w = MakeLabel(this, QStringLiteral("weekday%1").arg(i), 9);
        w->setText(weekdays[i]);
        w->setAlignment(Qt::AlignCenter);
        SetColour(w, i == 0 || i == 6 ? kWeekendRed : kDayBlack);
        m_weekdays[static_cast<std::size_t>(i)] = w;
    }

    // Object names count from day1 and lunar1, one more than the cell index.
    for (int cell = 0; cell < kCells; ++cell) {
        QLabel *upper = MakeLabel(this, QStringLiteral("day%1").arg(cell + 1), 11, true);
        QLabel *lower = MakeLabel(this, QStringLiteral("lunar%1").arg(cell + 1), 8);
        for (QLabel *l : {upper, lower}) {
            l->setAlignment(Qt::AlignCenter);
            l->setCursor(Qt::PointingHandCursor);
            // The panel filters presses on both labels of a cell, so a click on either half
            // chooses its day.
            l->installEventFilter(this);
        }
        m_upper[static_cast<std::size_t>(cell)] = upper;
        m_lower[static_cast<std::size_t>(cell)] = lower;
    }

    m_chosenLine = MakeLabel(this, QStringLiteral("chosenDateLine"), 9);
    m_starSignLine = MakeLabel(this, QStringLiteral("starSignLine"), 9);
    m_lunarLine = MakeLabel(this, QStringLiteral("lunarLine"), 9);
    m_yearLine = MakeLabel(this, QStringLiteral("yearNameLine"), 9);
    m_eventsLine = MakeLabel(this, QStringLiteral("eventsLine"), 9);
    m_starSignLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_yearLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetColour(m_eventsLine, kFestivalOrange);
    SetColour(m_lunarLine, kHeaderBlue);

    buildMenus();
    placeChildren();

    // The shown fields are taken from the start date first; ShowMonthOf then draws that month and
    // describes the date.
    const QDate created = m_today();
    m_shownYear = created.year();
    m_shownMonth = created.month();
    m_chosenDay = created.day();
    ShowMonthOf(created);
}

QSize TFRM_Date::sizeHint() const
{
    return {kBaseWidth, kBaseHeight};
}

void TFRM_Date::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("header"));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(8, 2, 8, 0);
    row->setSpacing(2);

    m_monthNumber = MakeLabel(m_header, QStringLiteral("monthLabel"), 20, true);
    m_monthWord = MakeLabel(m_header, QStringLiteral("monthWord"), 11);
    m_yearNumber = MakeLabel(m_header, QStringLiteral("yearLabel"), 16, true);
    m_yearWord = MakeLabel(m_header, QStringLiteral("yearWord"), 11);
    m_monthWord->setText(QStringLiteral("月"));
    m_yearWord->setText(QStringLiteral("年"));
    // The minimum width keeps the header steady when the month changes between one and two digits.
    m_monthNumber->setMinimumWidth(30);
    m_monthNumber->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    for (QLabel *l : {m_monthWord, m_yearNumber, m_yearWord})
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    for (QLabel *l : {m_monthNumber, m_monthWord, m_yearNumber, m_yearWord}) {
        SetColour(l, kHeaderBlue);
        // Filtered for the right-click that opens the month or year menu.
        l->installEventFilter(this);
    }
    m_monthNumber->setToolTip(QStringLiteral("按右键改变显示月份"));
    m_yearNumber->setToolTip(QStringLiteral("按右键改变显示年份"));

    m_todayPicture = MakeLabel(m_header, QStringLiteral("todayPicture"), 9);
    m_todayWord = MakeLabel(m_header, QStringLiteral("todayLabel"), 10);
    m_todayWord->setText(QStringLiteral("今天"));
    SetColour(m_todayWord, kHeaderBlue);
    for (QLabel *l : {m_todayPicture, m_todayWord}) {
        l->setToolTip(QStringLiteral("显示今天"));
        l->setCursor(Qt::PointingHandCursor);
        // A press with any button on these two labels is consumed, but only the left button shows
        // today.
        l->installEventFilter(this);
    }

    row->addWidget(m_monthNumber, 0, Qt::AlignBottom);
    row->addWidget(m_monthWord, 0, Qt::AlignBottom);
    row->addSpacing(10);
    row->addWidget(m_yearNumber, 0, Qt::AlignBottom);
    row->addWidget(m_yearWord, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(m_todayPicture, 0, Qt::AlignVCenter);
    row->addWidget(m_todayWord, 0, Qt::AlignVCenter);
}

void TFRM_Date::buildMenus()
{
    m_monthMenu = new QMenu(this);
    m_monthMenu->setObjectName(QStringLiteral("monthMenu"));
    // The panel speaks Chinese whatever the system's language.
    static const char16_t *const months[] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                             u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
    for (int m = 1; m <= 12; ++m) {
        // Each action carries its month number and calls ShowMonth with it.
        QAction *a = m_monthMenu->addAction(QString::fromUtf16(months[m - 1]));
        a->setData(m);
        connect(a, &QAction::triggered, this, [this, m] { ShowMonth(m); });
    }

    // Groups of ten years captioned by their decade: "1900" holds 1901 to 1910.
    m_yearMenu = new QMenu(this);
    m_yearMenu->setObjectName(QStringLiteral("yearMenu"));
    // Makes fifteen groups, captioned 1900 to 2040, which together list every year from 1901 to
    // 2050.
    for (int decade = kFirstMenuYear - 1; decade < kLastMenuYear; decade += 10) {
        QMenu *group = m_yearMenu->addMenu(QString::number(decade));
        for (int y = decade + 1; y <= decade + 10; ++y) {
            QAction *a = group->addAction(QString::number(y));
            a->setData(y);
            connect(a, &QAction::triggered, this, [this, y] { ShowYear(y); });
        }
    }
}

void TFRM_Date::placeChildren()
{
    const int w = width();
    // Column edges are rounded from multiples of a fractional width, and each right edge is the
    // next column's left edge, so the columns tile with no gaps. At 310 pixels a column is about
    // 44.29 wide, and column 1 runs from 44 to 88.
    const double columnWidth = w / 7.0;
    auto columnRect = [columnWidth](int column, int top, int height) {
        const int left = static_cast<int>(column * columnWidth);
        const int right = static_cast<int>((column + 1) * columnWidth);
        return QRect(left, top, right - left, height);
    };

    m_header->setGeometry(0, 0, w, kHeaderHeight);
    for (int i = 0; i < 7; ++i)
        m_weekdays[static_cast<std::size_t>(i)]->setGeometry(columnRect(i, kWeekdayTop, kWeekdayHeight));
    for (int cell = 0; cell < kCells; ++cell) {
        const int top = kGridTop + (cell / 7) * kRowPitch;
        m_upper[static_cast<std::size_t>(cell)]->setGeometry(columnRect(cell % 7, top + 1, kUpperHeight));
        m_lower[static_cast<std::size_t>(cell)]->setGeometry(
            columnRect(cell % 7, top + 1 + kUpperHeight, kLowerHeight));
    }
    // The highlight covers the whole 32-pixel cell, inset by one pixel at the sides and bottom. It
    // is placed only while a cell is marked.
    if (m_highlightCell >= 0)
        m_highlight->setGeometry(
            columnRect(m_highlightCell % 7, kGridTop + (m_highlightCell / 7) * kRowPitch, kRowPitch)
                .adjusted(1, 0, -1, -1));

    const int gridHeight = kRows * kRowPitch;
    // The faint year and month numbers overlap behind the grid: the year takes the first 60
    // pixels, and the month starts 30 pixels down and runs to the bottom of the grid.
    m_backYear->setGeometry(0, kGridTop, w, 60);
    m_backMonth->setGeometry(0, kGridTop + 30, w, gridHeight - 30);

    const QRect lines(8, kLinesTop, w - 16, 3 * kLineHeight);
    // The first two lines are split into two-thirds and one-third. At width 308 the usable 292
    // pixels give 194 on the left, and 97 on the right starting at x = 202.
    m_chosenLine->setGeometry(lines.left(), lines.top(), lines.width() * 2 / 3, kLineHeight);
    m_starSignLine->setGeometry(lines.left() + lines.width() * 2 / 3, lines.top(), lines.width() / 3, kLineHeight);
    m_lunarLine->setGeometry(lines.left(), lines.top() + kLineHeight, lines.width() * 2 / 3, kLineHeight);
    m_yearLine->setGeometry(lines.left() + lines.width() * 2 / 3, lines.top() + kLineHeight, lines.width() / 3,
                            kLineHeight);
    m_eventsLine->setGeometry(lines.left(), lines.top() + 2 * kLineHeight, lines.width(), kLineHeight);
}

void TFRM_Date::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // A light band goes behind the weekday names, with a rule just above the detail lines.
    p.fillRect(QRect(0, kWeekdayTop, width(), kWeekdayHeight), kBand);
    p.setPen(kBandLine);
    p.drawLine(8, kLinesTop - 1, width() - 8, kLinesTop - 1);
}

void TFRM_Date::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Since the geometry is computed by hand, every resize has to lay out the children again.
    placeChildren();
}

// Month lengths come from a fixed table, with February lengthened in leap years. For example,
// (2024, 2, 31) gives 29 February 2024, and day 0 becomes day 1.
QDate TFRM_Date::ClampDate(int year, int month, int day)
{
    if (month < 1 || month > 12)
        return {};
    static constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int length = month == 2 && QDate::isLeapYear(year) ? 29 : kMonthDays[static_cast<std::size_t>(month - 1)];
    return QDate(year, month, std::clamp(day, 1, length));
}

void TFRM_Date::ShowMonthOf(const QDate &date)
{
    if (!date.isValid())
        return;
    // The chosen day is kept from the date, so later month or year changes try to keep it too.
    m_chosenDay = date.day();
    drawMonth(date);
}

void TFRM_Date::ShowMonth(int month)
{
    // m_chosenDay is not reduced here. Starting from 31 January, February shows its 28th or 29th,
    // and March then goes back to the 31st.
    const QDate d = ClampDate(m_shownYear, month, m_chosenDay);
    // A month outside 1 to 12 makes ClampDate return an invalid date, and the call does nothing.
    if (d.isValid())
        drawMonth(d);
}

void TFRM_Date::ShowYear(int year)
{
    // Years outside the menu's range are ignored.
    if (year < kFirstMenuYear || year > kLastMenuYear)
        return;
    drawMonth(ClampDate(year, m_shownMonth, m_chosenDay));
}

void TFRM_Date::ShowToday()
{
    ShowMonthOf(m_today());
}

void TFRM_Date::drawMonth(const QDate &date)
{
    m_shownYear = date.year();
    m_shownMonth = date.month();
    m_monthNumber->setText(QString::number(m_shownMonth));
    m_yearNumber->setText(QString::number(m_shownYear));
    m_backMonth->setText(QString::number(m_shownMonth));
    m_backYear->setText(QString::number(m_shownYear));
    m_todayPicture->setPixmap(todayPicture());

    // Every cell is reset first: it is hidden, its point size goes back to 11 and it gets its
    // weekday or weekend colour. The previous month may have used or recoloured cells that this
    // month leaves empty.
    for (int cell = 0; cell < kCells; ++cell) {
        QLabel *upper = m_upper[static_cast<std::size_t>(cell)];
        QLabel *lower = m_lower[static_cast<std::size_t>(cell)];
        upper->hide();
        lower->hide();
        QFont f = upper->font();
        f.setPointSize(11);
        upper->setFont(f);
        const bool weekend = IsWeekendColumn(cell);
        SetColour(upper, weekend ? kWeekendRed : kDayBlack);
        SetColour(lower, weekend ? kWeekendRed : kLunarGrey);
    }
    m_highlight->hide();
    m_highlightCell = -1;

    const QDate first(m_shownYear, m_shownMonth, 1);
    // dayOfWeek runs from Monday 1 to Sunday 7, so modulo 7 puts Sunday in column 0. A 31-day
    // month starting on Saturday puts day 1 in cell 6 and day 31 in cell 36, the last of the 37
    // cells.
    const int firstCell = first.dayOfWeek() % 7; // Sunday in the first column
    for (int k = 1; k <= first.daysInMonth(); ++k) {
        const int cell = firstCell + k - 1;
        const QDate day(m_shownYear, m_shownMonth, k);
        QLabel *upper = m_upper[static_cast<std::size_t>(cell)];
        QLabel *lower = m_lower[static_cast<std::size_t>(cell)];
        upper->setText(QString::number(k));
        // eventFilter reads this day property to tell day labels from all the other labels.
        upper->setProperty("day", k);
        lower->setProperty("day", k);

        // The last rule that applies wins.
        lower->setText(LunarDayName(day));
        // On the first day of a lunar month the lunar month name replaces the day name, in red.
        // Gregorian festivals, solar terms and lunar festivals then override in that order, so a
        // lunar festival beats everything.
        if (lower->text() == u"初一") {
            lower->setText(LunarMonthName(day));
            SetColour(lower, kNewMoonRed);
        }
        if (const QString festival = GregorianFestival(day.year(), day.month(), day.day()); !festival.isEmpty()) {
            lower->setText(festival);
            SetColour(lower, kFestivalOrange);
        }
        if (const QString term = SolarTerm(day); !term.isEmpty()) {
            lower->setText(term);
            SetColour(lower, kTermBlue);
        }
        if (const QString festival = LunarFestival(day); !festival.isEmpty()) {
            lower->setText(festival);
            SetColour(lower, kFestivalOrange);
        }

        upper->show();
        lower->show();
        // The cell of the requested date's day is marked for the highlight.
        if (k == date.day())
            m_highlightCell = cell;
    }
    // Layout runs after the loop so the highlight moves to its new cell before it is shown.
    placeChildren();
    m_highlight->show();
    describe(date);
}

void TFRM_Date::ChooseDay(int day)
{
    // An impossible date, such as day 30 of February, is invalid and ignored.
    const QDate d(m_shownYear, m_shownMonth, day);
    if (!d.isValid())
        return;
    m_chosenDay = day;
    // Uses the same cell formula as drawMonth: the first day's column plus the day, minus one.
    m_highlightCell = QDate(m_shownYear, m_shownMonth, 1).dayOfWeek() % 7 + d.day() - 1;
    placeChildren();
    m_highlight->show();
    describe(d);
}

void TFRM_Date::describe(const QDate &date)
{
    // Stored so that describedDate reports it.
    m_described = date;
    const QString animal = YearAnimal(date);
    m_yearLine->setText(YearStem(date) + animal);
    m_chosenLine->setText(QStringLiteral("选定日期为：") + date.toString(QStringLiteral("yyyy-MM-dd")));
    const QString monthName = LunarMonthName(date);
    m_lunarLine->setText(
        monthName.isEmpty() ? QString() : YearStem(date) + animal.left(1) + u'年' + monthName + LunarDayName(date));
    // The solar term and the two kinds of festival are simply joined, and the line is empty when
    // none of them applies.
    m_eventsLine->setText(SolarTerm(date) + LunarFestival(date)
                          + GregorianFestival(date.year(), date.month(), date.day()));
    m_starSignLine->setText(StarSign(date));
    emit dateDescribed(date);
}

bool TFRM_Date::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *label = qobject_cast<QLabel *>(watched);
        const auto *press = static_cast<QMouseEvent *>(event);
        // Presses on the today picture or word are consumed for every button; only the left button
        // jumps to today.
        if (label == m_todayPicture || label == m_todayWord) {
            if (press->button() == Qt::LeftButton)
                ShowToday();
            return true;
        }
        // Only the labels of the day cells carry a day.
        if (label && label->property("day").isValid()) {
            // Any mouse button chooses the day.
            ChooseDay(label->property("day").toInt());
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // The menus open at the pointer for the header numbers, their words and the faint
        // background numbers.
        if (watched == m_monthNumber || watched == m_monthWord || watched == m_backMonth) {
            m_monthMenu->popup(menuEvent->globalPos());
            return true;
        }
        if (watched == m_yearNumber || watched == m_yearWord || watched == m_backYear) {
            m_yearMenu->popup(menuEvent->globalPos());
            return true;
        }
    }
    // Everything else, including right-clicks on other labels, goes on to the default handling.
    return QWidget::eventFilter(watched, event);
}

// A leaf of a tear-off calendar showing today's day of the month.
QPixmap TFRM_Date::todayPicture() const
{
    // The pixmap is sized in device pixels and tagged with the ratio, so the 22 by 22 icon stays
    // sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(22, 22) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF leaf(1.5, 2.5, 19, 18);
    QPainterPath outline;
    outline.addRoundedRect(leaf, 3, 3);
    p.fillPath(outline, Qt::white);
    p.save();
    // The red top strip is clipped to the rounded outline, so its corners follow the leaf.
    p.setClipPath(outline);
    p.fillRect(QRectF(leaf.left(), leaf.top(), leaf.width(), 6), kWeekendRed);
    p.restore();
    p.setPen(QPen(kHeaderBlue, 1));
    p.drawPath(outline);
    p.setPen(QPen(kDayBlack, 1.5));
    // Two short strokes cross the top edge of the leaf.
    p.drawLine(QPointF(7, 1), QPointF(7, 5));
    p.drawLine(QPointF(15, 1), QPointF(15, 5));
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(leaf.left(), leaf.top() + 6, leaf.width(), leaf.height() - 6), Qt::AlignCenter,
               QString::number(m_today().day()));
    return pixmap;
}

} // namespace lumeno
