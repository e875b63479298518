#pragma once
// The link under a statistics tab's buttons that switches between the table and the
// chart: it tells which mode a click leads to, and remembers the mode it shows.

#include <QLabel>

namespace lumeno::ui {

class AnalysisModeLabel : public QLabel
{
    Q_OBJECT
public:
    enum class Mode { Table = 1, Chart = 2 };

    explicit AnalysisModeLabel(QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // As a click does: the other mode, then `toggled`.
    void toggle();

    static QString toChartText();
    static QString toTableText();

signals:
    void toggled(Mode mode);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Mode m_mode = Mode::Table;
};

} // namespace lumeno::ui
