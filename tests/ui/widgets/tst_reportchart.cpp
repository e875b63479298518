/*
 * Exercises the ReportChart widget through its public accessors. Each test builds a chart, fills
 * it with showLine or showPie, shows it and waits until the window is exposed. It then compares
 * axis labels, values, legend text and the underlying Qt Charts series. The tests cover a line
 * with repeated labels and its colour and marker option, a pie sized by absolute amounts in two
 * slice orders, names drawn verbatim rather than as markup, and empty input. Calling showLine and
 * showPie in turn on one chart must leave a single series of the latest kind.
 */
#include "ui/widgets/ReportChart.h"
#include "TestValues.h"

#include <QChart>
#include <QCoreApplication>
#include <QLineSeries>
#include <QPieSeries>
#include <QTest>

using namespace lumeno;
using namespace lumeno::ui;

namespace {

using lumeno::test::m;

} // namespace

class TestReportChart : public QObject
{
    Q_OBJECT
private slots:
    // A month of days repeats a day's number, a year of months a month's name; each point
    // keeps its own label all the same.
    void lineKeepsRepeatedLabels()
    {
        ReportChart chart;
        chart.setTitle(QStringLiteral("当月余额变化"));
        // Each point is a date, an amount and the axis text; the third point lies a month later
        // yet reuses the label "15".
        chart.showLine({{QDate(2026, 4, 15), m("0"), QStringLiteral("15")},
                        {QDate(2026, 4, 16), m("100.5"), QStringLiteral("16")},
                        {QDate(2026, 5, 15), m("-20"), QStringLiteral("15")}},
                       {Qt::green, false});
        chart.resize(600, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // Labels are compared per point and in order, so the duplicate "15" must survive rather
        // than be merged into one tick.
        QCOMPARE(chart.axisLabels(), (QStringList{QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("15")}));
        QCOMPARE(chart.values(), (QList<double>{0, 100.5, -20}));
        QCOMPARE(chart.title(), QStringLiteral("当月余额变化"));
        QVERIFY(!chart.legendShown());
        // The first series is taken to be the line; the options {Qt::green, false} are checked
        // here as its colour and its hidden point markers.
        auto *series = qobject_cast<QLineSeries *>(chart.chart()->series().first());
        QCOMPARE(series->color(), QColor(Qt::green));
        QVERIFY(!series->pointsVisible());
    }

    void pieSizesByAbsoluteAmountsAndNamesThemInTheLegend_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("legend");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("as given") << false
                                  << QStringList{QStringLiteral("工资  1,200.50"), QStringLiteral("退款  -30.00"),
                                                 QStringLiteral("利息  5.00")}
                                  << QList<double>{1200.5, 30, 5};
        // Ascending sorts by the size of the absolute amount, 5 < 30 < 1200.5, while the legend
        // keeps the signed text "-30.00".
        QTest::newRow("ascending") << true
                                   << QStringList{QStringLiteral("利息  5.00"), QStringLiteral("退款  -30.00"),
                                                  QStringLiteral("工资  1,200.50")}
                                   << QList<double>{5, 30, 1200.5};
    }
    void pieSizesByAbsoluteAmountsAndNamesThemInTheLegend()
    {
        QFETCH(bool, ascending);
        QFETCH(QStringList, legend);
        QFETCH(QList<double>, values);
        ReportChart chart;
        // A line is shown first so the checks below show that showPie replaces it: one series
        // remains and no axis labels are left over.
        chart.showLine({{QDate(2026, 1, 1), m("1"), QStringLiteral("1月")}});
        chart.showPie({{QStringLiteral("工资"), m("1200.5")},
                       {QStringLiteral("退款"), m("-30")},
                       {QStringLiteral("利息"), m("5")}},
                      ascending ? ReportChart::SliceOrder::Ascending : ReportChart::SliceOrder::AsGiven);
        chart.resize(600, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCOMPARE(chart.chart()->series().size(), 1);
        QVERIFY(chart.axisLabels().isEmpty());
        QCOMPARE(chart.values(), values);
        QCOMPARE(chart.legendLabels(), legend);
        QVERIFY(chart.legendShown());
        // The two thin slices (under 3 % of the whole) carry no name on the pie; the legend names them.
        QStringList named;
        for (QPieSlice *slice : qobject_cast<QPieSeries *>(chart.chart()->series().first())->slices())
            if (slice->isLabelVisible())
                named << slice->label();
        // With a total of 1235.5, 退款 is about 2.4 % and 利息 about 0.4 %, so only 工资, at about 97 %,
        // keeps its slice label.
        QCOMPARE(named, QStringList{QStringLiteral("工资")});
    }

    // Names are the user's own texts: tags, ampersands, quotes and runs of blanks are
    // drawn as typed, on the slices, in the legend and in the title alike.
    void namesAreDrawnAsPlainText()
    {
        const QString tagged = QStringLiteral("<b>A&B</b> \"q\"");
        const QString spaced = QStringLiteral("B  &amp; C");
        ReportChart chart;
        chart.setTitle(QStringLiteral("<i>分配</i> & 分析"));
        chart.showPie({{tagged, m("60")}, {spaced, m("40")}});
        chart.resize(900, 600);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // Lets pending paint events run so that drawnTexts reflects what was actually rendered.
        QCoreApplication::processEvents();
        QCOMPARE(chart.title(), QStringLiteral("<i>分配</i> & 分析"));
        // Each legend entry is the name, two blanks and the amount with two decimals, with the
        // name's markup left untouched.
        QCOMPARE(chart.legendLabels(), (QStringList{tagged + QStringLiteral("  60.00"), spaced + QStringLiteral("  40.00")}));
        const QStringList drawn = chart.drawnTexts();
        for (const QString &expected : {QStringLiteral("<i>分配</i> & 分析"), tagged, spaced,
                                        tagged + QStringLiteral("  60.00"), spaced + QStringLiteral("  40.00")})
            QVERIFY2(drawn.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + drawn.join(u'|')));

        chart.showLine({{QDate(2026, 1, 1), m("1"), QStringLiteral("<1月>")}});
        QCOMPARE(chart.axisLabels(), QStringList{QStringLiteral("<1月>")});
        // Retried until it passes, because the redraw after the switch from pie to line can come
        // later; the angle brackets must appear as typed.
        QTRY_VERIFY2(chart.drawnTexts().contains(QStringLiteral("<1月>")), qPrintable(chart.drawnTexts().join(u'|')));
    }

    void emptySeriesDrawsNothing()
    {
        ReportChart chart;
        // Empty pie and line input must be accepted and leave no values; clear then removes every
        // series.
        chart.showPie({});
        chart.showLine({});
        QVERIFY(chart.values().isEmpty());
        chart.clear();
        QVERIFY(chart.chart()->series().isEmpty());
    }
};

QTEST_MAIN(TestReportChart)
#include "tst_reportchart.moc"
