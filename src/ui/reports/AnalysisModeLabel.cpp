/*
 * A clickable link label that switches between table and chart. Its text names the mode a click
 * leads to, so Table mode shows toChartText. toggle flips the mode and emits `toggled`, and a
 * left-button release inside the label calls it.
 */
#include "ui/reports/AnalysisModeLabel.h"

#include <QMouseEvent>

namespace lumeno::ui {

AnalysisModeLabel::AnalysisModeLabel(QWidget *parent) : QLabel(toChartText(), parent)
{
    setObjectName(QStringLiteral("ModeLabel"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("color: #1a55c0; text-decoration: underline;"));
}

QString AnalysisModeLabel::toChartText()
{
    return QStringLiteral("切换到“图形分析模式”>>");
}

QString AnalysisModeLabel::toTableText()
{
    return QStringLiteral("<<切换到“表格分析模式”");
}

void AnalysisModeLabel::setMode(Mode mode)
{
    m_mode = mode;
    setText(mode == Mode::Table ? toChartText() : toTableText());
}

void AnalysisModeLabel::toggle()
{
    setMode(m_mode == Mode::Table ? Mode::Chart : Mode::Table);
    emit toggled(m_mode);
}

void AnalysisModeLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the label, so pressing and then dragging off does not switch.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    QLabel::mouseReleaseEvent(event);
}

} // namespace lumeno::ui
