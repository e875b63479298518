/*
 * Builds the diary's search-result window: one zero-margin grid showing the TypeText and DateText
 * fields, which callers fill and read through grid().
 */
#include "ui/records/TLogInfoQueryForm.h"

#include "ui/widgets/DataGrid.h"

#include <QVBoxLayout>

namespace lumeno::ui {

// Qt::Tool keeps the window floating above its parent.
TLogInfoQueryForm::TLogInfoQueryForm(QWidget *parent) : QWidget(parent, Qt::Tool), m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("TLogInfoQueryForm"));
    setWindowTitle(QStringLiteral("记事查询结果"));
    resize(300, 420);
    m_grid->setObjectName(QStringLiteral("LogInfoQueryGrid"));
    m_grid->setColumns({GridColumn(QStringLiteral("类型"), QStringLiteral("TypeText"), GridFormat::Text, 60),
                        GridColumn(QStringLiteral("日期"), QStringLiteral("DateText"), GridFormat::Text, 180)});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

} // namespace lumeno::ui
