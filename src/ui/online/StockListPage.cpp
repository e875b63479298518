/*
 * A search bar over a read-only grid of stocks. ShowMarket and Search fill the grid through
 * show(), which keeps the StockRow list in the same order as the model rows. Each row has two link
 * cells showing a link caption. A click on one emits linkClicked with the matching StockRow, and
 * moving the mouse over one turns the cursor into a hand. The Search button and the Return key
 * only emit searchRequested, leaving it to the owner to call Search.
 */
#include "ui/online/StockListPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// These keys name the two link columns, both in the model header and in the grid, and linkOfColumn
// finds the columns through them.
const QString kHq = QStringLiteral("HQ");
const QString kTzjy = QStringLiteral("TZJY");

} // namespace

StockListPage::StockListPage(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_edit(new QLineEdit), m_button(new QPushButton(QStringLiteral("查询"))),
      m_grid(new DataGrid), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("StockListPage"));
    m_edit->setObjectName(QStringLiteral("StockSearchEdit"));
    m_edit->setPlaceholderText(QStringLiteral("输入代码或名称进行查询股票信息"));
    m_edit->setToolTip(QStringLiteral("输入代码或名称进行查询股票信息"));
    m_button->setObjectName(QStringLiteral("StockSearchButton"));
    m_button->setToolTip(QStringLiteral("输入要查询的股票代码，然后进行查询"));
    m_grid->setObjectName(QStringLiteral("StockGrid"));

    // The header labels are the same keys given as the second argument of each GridColumn below.
    m_model->setHorizontalHeaderLabels({QStringLiteral("StockNo"), QStringLiteral("StockName"), kHq, kTzjy});
    CellStyle link;
    link.foreground = QColor(Qt::blue);
    link.underline = true;
    m_grid->setColumns({GridColumn(QStringLiteral("股票代码"), QStringLiteral("StockNo"), GridFormat::Text, 110),
                        GridColumn(QStringLiteral("股票名称"), QStringLiteral("StockName"), GridFormat::Text, 160),
                        GridColumn(QStringLiteral("行情"), kHq, GridFormat::Text, 90).withStyle(link),
                        GridColumn(QStringLiteral("投资建议"), kTzjy, GridFormat::Text, 110).withStyle(link)});
    m_grid->setModel(m_model);
    m_grid->setEditable(false);
    m_grid->setFooterVisible(false);
    // Mouse tracking makes MouseMove arrive without a button held. The filter sits on the viewport
    // because that is where the table's mouse events go.
    m_grid->view()->viewport()->setMouseTracking(true);
    m_grid->view()->viewport()->installEventFilter(this);
    connect(m_grid->view(), &QTableView::clicked, this,
            [this](const QModelIndex &index) { clickCell(index.row(), index.column()); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("股票查询:")));
    bar->addWidget(m_edit, 1);
    bar->addWidget(m_button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    // Both the button and the Return key only emit the signal. This page does not search by
    // itself.
    connect(m_button, &QPushButton::clicked, this, &StockListPage::searchRequested);
    connect(m_edit, &QLineEdit::returnPressed, this, &StockListPage::searchRequested);
}

void StockListPage::ShowMarket(const QString &code)
{
    show(StockDirectory::ListMarket(m_dm.db(), code));
}

bool StockListPage::Search()
{
    // Whitespace-only text counts as empty: the method warns, focuses the edit, and returns false
    // without touching the grid.
    if (m_edit->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请先输入要查询的股票代码."));
        m_edit->setFocus();
        return false;
    }
    // The text is passed untrimmed to the search.
    show(StockDirectory::Search(m_dm.db(), m_edit->text()));
    return true;
}

void StockListPage::show(const QList<StockRow> &rows)
{
    // m_rows must stay parallel to the model rows, because clickCell maps a row number straight
    // into it.
    m_rows = rows;
    // Old rows are removed before appending, so the grid shows only the new result.
    m_model->removeRows(0, m_model->rowCount());
    for (const StockRow &r : rows)
        m_model->appendRow({new QStandardItem(r.stockNo), new QStandardItem(r.name),
                            new QStandardItem(StockDirectory::linkCaption(StockDirectory::Link::Quote)),
                            new QStandardItem(StockDirectory::linkCaption(StockDirectory::Link::Advice))});
}

StockDirectory::Link StockListPage::linkOfColumn(int column) const
{
    const int hq = m_grid->columnIndex(kHq);
    const int tzjy = m_grid->columnIndex(kTzjy);
    // The column >= 0 test keeps a negative column, such as -1 from an invalid index, from
    // matching a lookup result.
    if (column >= 0 && column == hq)
        return StockDirectory::Link::Quote;
    if (column >= 0 && column == tzjy)
        return StockDirectory::Link::Advice;
    return StockDirectory::Link::None;
}

void StockListPage::clickCell(int row, int column)
{
    const StockDirectory::Link link = linkOfColumn(column);
    // A click outside the link columns, or a row past m_rows (for example row 5 of 5), emits
    // nothing.
    if (link == StockDirectory::Link::None || row < 0 || row >= m_rows.size())
        return;
    emit linkClicked(link, m_rows.at(row));
}

bool StockListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QModelIndex index = m_grid->view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        const QString text = index.data().toString();
        // The hand cursor is chosen by comparing the cell's text with the two link captions. An
        // empty spot gives empty text and the arrow cursor.
        const bool overLink = text == StockDirectory::linkCaption(StockDirectory::Link::Quote)
                              || text == StockDirectory::linkCaption(StockDirectory::Link::Advice);
        m_grid->view()->viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The base result is returned, so the move event is not consumed and the table still sees it.
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeno::ui
