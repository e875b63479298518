/*
 * Builds the plan page: a top bar with a search field, three plan actions and a status filter,
 * over a grid of plans coloured by status, with the chosen plan's text in a memo box. Filter
 * changes and Enter in the search field call Show and Query, which only pass the filter or search
 * text to PlanInfoBook. The grid follows the book through the RecordBookBinding. Add and Delete
 * change the book and move the cursor, and hiding the page writes any pending edit.
 */
#include "ui/records/PlanInfoPage.h"

#include "core/data/Prompter.h"
#include "ui/records/RecordBookBinding.h"
#include "ui/records/RecordPageFrame.h"
#include "ui/records/RecordTopBar.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace lumeno::ui {

PlanInfoPage::PlanInfoPage(TDM &dm, ActionList &actions, QWidget *parent) : QWidget(parent), m_book(dm)
{
    setObjectName(QStringLiteral("PlanInfoPage"));
    auto *bar = new RecordTopBar(this);
    bar->addLabel(QStringLiteral("查询数据"));
    m_search = bar->addSearchField(QStringLiteral("PlanQueryText"), QStringLiteral("请输入要查询的项目内容"));
    for (const char16_t *name : {u"PlanInfoQueryAction", u"PlanInfoAddAction", u"PlanInfoDelAction"})
        bar->addAction(actions, QString::fromUtf16(name));
    m_filter = bar->addList(QStringLiteral("PlanStatusFilter"), PlanInfoBook::statusFilters());
    // Picks the second entry of statusFilters() before the connect below, so this first choice
    // does not call Show.
    m_filter->setCurrentIndex(1);
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { ActionList::Guarded([this] { Show(); }); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ActionList::Guarded([this] { Query(); }); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("PlanInfoGrid"));
    m_grid->setColumns({
        GridColumn(QStringLiteral("开始日期"), QStringLiteral("BeginDate"), GridFormat::Date, 110),
        GridColumn(QStringLiteral("结束日期"), QStringLiteral("EndDate"), GridFormat::Date, 110),
        GridColumn(QStringLiteral("名称"), QStringLiteral("PlanName"), GridFormat::Text, 220),
        GridColumn(QStringLiteral("内容"), QStringLiteral("PlanText"), GridFormat::Memo, 320),
        GridColumn(QStringLiteral("状态"), QStringLiteral("Status"), GridFormat::Text, 90)
            .withPickList(PlanInfoBook::statuses(), PlanInfoBook::statuses()),
    });
    // Colours each row by its Status text: the two named statuses get their own colours, and any
    // other status, empty included, gets a grey background with the default text colour.
    m_grid->addRowStyler([](const GridRow &row) {
        CellStyle s;
        const QString status = row.text(QStringLiteral("Status"));
        if (status == QStringLiteral("进行中")) {
            s.background = QColor(255, 217, 236);
            s.foreground = QColor(Qt::red);
        } else if (status == QStringLiteral("已完成")) {
            s.background = QColor(255, 255, 240);
            s.foreground = QColor(Qt::darkGreen);
        } else {
            s.background = QColor(128, 128, 128);
        }
        return s;
    });
    // No overrides, so every column reads and writes the book's own field.
    m_binding = new RecordBookBinding(m_book, m_grid, {}, this);

    // The memo box below the grid edits PlanText, the same field the 内容 column shows.
    m_memo = FrameRecordPage(this, bar, m_grid, m_binding,
                             {QStringLiteral("备注"), QStringLiteral("PlanInfoMemo"), QStringLiteral("PlanText")});
}

void PlanInfoPage::Show()
{
    m_book.ShowStatus(m_filter->currentText());
}

void PlanInfoPage::Query()
{
    m_book.Query(m_search->text());
}

void PlanInfoPage::Add()
{
    // The book returns the index of the new row, which is given today's date; the cursor then goes
    // to its BeginDate cell.
    const int row = m_book.Add(QDate::currentDate());
    m_binding->goTo(row, QStringLiteral("BeginDate"));
}

void PlanInfoPage::Delete()
{
    // currentRow() is -1 when no valid row is selected, so an empty grid asks nothing and deletes
    // nothing.
    const int row = m_binding->currentRow();
    if (row >= 0 && AskYesNo(QStringLiteral("您确实要删除此条记录吗?")))
        m_book.Remove({row});
}

void PlanInfoPage::hideEvent(QHideEvent *event)
{
    // Writes a pending edit before the page goes away, because hiding the page does not leave the
    // current row.
    m_binding->save();
    QWidget::hideEvent(event);
}

} // namespace lumeno::ui
