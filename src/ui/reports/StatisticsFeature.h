#pragma once
// Fills the balance-trend and statistics tabs of the 查询统计 page: the two trends, the
// monthly and yearly totals, the category statistics, the comparison and the two
// distributions.

#include <QObject>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class TfrmMain;

class StatisticsFeature : public QObject
{
    Q_OBJECT
public:
    // Needs the page's own feature installed first; does nothing without it.
    static StatisticsFeature *Install(TfrmMain &window, TDM &dm);

private:
    explicit StatisticsFeature(QObject *parent);
};

} // namespace lumeno::ui
