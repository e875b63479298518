#include "ui/widgets/ReportChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>

namespace lumeno::ui {

namespace {

// A category axis refuses a label it already has, while a series of days or months
// repeats them ("15" a month apart); an invisible tail keeps each label its own.
const QChar kInvisible(0x200B);

QString uniqueLabel(const QString &label, int index)
{
    return label + QString(index + 1, kInvisible);
}

QString visibleLabel(QString label)
{
    return label.remove(kInvisible);
}

// The chart draws every text it is given as HTML: a name such as "<b>A&B</b>" would turn
// bold and lose its tags, and runs of blanks would shrink to one. Names are shown as the
// user typed them.
QString asShown(const QString &plain)
{
    QString html = plain.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// What a text given to the chart reads as drawn.
QString plainOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Slices side by side need colours told apart at a glance, not shades of one.
const QColor kSliceColors[]
    = {QColor(0x4e79a7), QColor(0xf28e2b), QColor(0xe15759), QColor(0x76b7b2), QColor(0x59a14f),
       QColor(0xedc948), QColor(0xb07aa1), QColor(0xff9da7), QColor(0x9c755f), QColor(0xbab0ac)};

} // namespace

ReportChart::ReportChart(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->legend()->hide();
}

double ReportChart::plotValue(Money m)
{
    return double(m.raw()) / double(Money::Scale);
}

void ReportChart::setTitle(const QString &title)
{
    chart()->setTitle(asShown(title));
}

QString ReportChart::title() const
{
    return plainOf(chart()->title());
}

void ReportChart::removeAll()
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
}

void ReportChart::clear()
{
    removeAll();
    chart()->legend()->hide();
}

void ReportChart::showLine(const QList<Point> &points, const LineLook &look)
{
    removeAll();
    QChart *c = chart();
    c->legend()->hide();

    auto *series = new QLineSeries;
    auto *xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    double lo = 0, hi = 0;
    for (int i = 0; i < points.size(); ++i) {
        const double x = double(QDateTime(points[i].x, QTime(0, 0)).toMSecsSinceEpoch());
        const double y = plotValue(points[i].y);
        series->append(x, y);
        xAxis->append(uniqueLabel(asShown(points[i].label), i), x);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    if (points.size() == 1) {
        // An axis of no width draws no label: a single point gets half a day either side.
        const double x = series->at(0).x();
        xAxis->setRange(x - 43200000.0, x + 43200000.0);
    } else if (!points.isEmpty()) {
        xAxis->setRange(series->at(0).x(), series->at(series->count() - 1).x());
    }
    if (look.color.isValid())
        series->setColor(look.color);
    series->setPointsVisible(look.pointMarkers);
    c->addSeries(series);

    auto *yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%.2f"));
    yAxis->setRange(lo, hi > lo ? hi : lo + 1);
    yAxis->applyNiceNumbers();
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
}

void ReportChart::showPie(const QList<Slice> &slices, SliceOrder order)
{
    removeAll();
    QList<Slice> sorted = slices;
    if (order == SliceOrder::Ascending)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Slice &a, const Slice &b) { return a.value.abs() < b.value.abs(); });

    QChart *c = chart();
    auto *series = new QPieSeries;
    double total = 0;
    for (const Slice &s : sorted)
        total += plotValue(s.value.abs());
    for (int i = 0; i < sorted.size(); ++i) {
        QPieSlice *slice = series->append(asShown(sorted[i].label), plotValue(sorted[i].value.abs()));
        // Names of thin slices would sit on each other; the legend still names every slice.
        slice->setLabelVisible(total > 0 && slice->value() / total >= 0.04);
        slice->setColor(kSliceColors[i % std::size(kSliceColors)]);
        slice->setBorderColor(Qt::white);
    }
    c->addSeries(series);
    QLegend *legend = c->legend();
    legend->setAlignment(Qt::AlignRight);
    legend->show();
    // The legend names each slice with its amount beside it; the slice itself keeps its name.
    // The legend is made wide enough for its longest entry, which it would otherwise cut.
    const QList<QLegendMarker *> markers = legend->markers(series);
    const QFontMetrics metrics(legend->font());
    int widest = 0;
    for (int i = 0; i < markers.size() && i < sorted.size(); ++i) {
        const QString text = sorted[i].label + QStringLiteral("  ") + sorted[i].value.toDisplayString();
        markers[i]->setLabel(asShown(text));
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    legend->setMinimumWidth(widest + 48);
}

QStringList ReportChart::axisLabels() const
{
    QStringList labels;
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal))
        if (auto *cat = qobject_cast<QCategoryAxis *>(axis))
            for (const QString &l : cat->categoriesLabels())
                labels << plainOf(visibleLabel(l));
    return labels;
}

QStringList ReportChart::legendLabels() const
{
    QStringList labels;
    for (QLegendMarker *marker : chart()->legend()->markers())
        labels << plainOf(marker->label());
    return labels;
}

QStringList ReportChart::drawnTexts() const
{
    QStringList texts;
    for (QGraphicsItem *item : scene()->items(Qt::AscendingOrder))
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            if (const QString t = visibleLabel(text->toPlainText()); !t.isEmpty())
                texts << t;
    return texts;
}

QList<double> ReportChart::values() const
{
    QList<double> v;
    for (QAbstractSeries *s : chart()->series()) {
        if (auto *line = qobject_cast<QLineSeries *>(s)) {
            for (const QPointF &p : line->points())
                v << p.y();
        } else if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            for (QPieSlice *slice : pie->slices())
                v << slice->value();
        }
    }
    return v;
}

bool ReportChart::legendShown() const
{
    return chart()->legend()->isVisible();
}

} // namespace lumeno::ui
