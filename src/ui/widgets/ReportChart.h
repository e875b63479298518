#pragma once
// A chart over the rows of a result: a line through labelled points, or a pie of labelled
// slices whose legend tells each slice's amount. Two-dimensional, without panning or zoom.
// Used by the statistics tabs and the account overview.

#include "core/data/Money.h"

#include <QChartView>
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace lumeno::ui {

class ReportChart : public QChartView
{
    Q_OBJECT
public:
    struct Point {
        QDate x; // points are placed by date, in the order given
        Money y;
        QString label; // written under the point on the horizontal axis
    };
    struct Slice {
        QString label;
        Money value; // the slice is sized by the amount's absolute value
    };
    struct LineLook {
        QColor color; // invalid: the theme's first colour
        bool pointMarkers = false;
    };
    enum class SliceOrder { AsGiven, Ascending };

    explicit ReportChart(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    // Replaces whatever the chart shows.
    void showLine(const QList<Point> &points, const LineLook &look);
    void showLine(const QList<Point> &points) { showLine(points, LineLook()); }
    void showPie(const QList<Slice> &slices, SliceOrder order = SliceOrder::AsGiven);
    void clear();

    // What is drawn: the labels along the horizontal axis, the legend's entries
    // ("label  amount"), and the plotted values (line heights or slice sizes) in order.
    QStringList axisLabels() const;
    QStringList legendLabels() const;
    // Every text drawn on the chart as it reads (title, legend, slice and axis labels),
    // once the chart has been laid out.
    QStringList drawnTexts() const;
    QList<double> values() const;
    bool legendShown() const;

    static double plotValue(Money m);

private:
    void removeAll();
};

} // namespace lumeno::ui
