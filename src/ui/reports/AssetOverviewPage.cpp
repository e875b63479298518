/*
 * Builds the asset overview from three parts: a pie of holdings per asset type with negative
 * balances listed beneath it, a balance grid, and a period summary grid. The grids read
 * QStandardItemModels whose header labels are the field names that GridColumn and the row stylers
 * look up. ShowAssetOverview clears and refills the chart, the label and both models from
 * AssetOverview queries. A left click on a summary cell containing "报" emits reportRequested with
 * that row's RecNo.
 */
#include "ui/reports/AssetOverviewPage.h"

#include "core/data/TDM.h"
#include "core/reports/AssetOverview.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ReportChart.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// The value goes in as DisplayRole, so the grid's Decimal format works on the number itself rather
// than on preformatted text.
QStandardItem *item(const QVariant &value)
{
    auto *i = new QStandardItem;
    i->setData(value, Qt::DisplayRole);
    return i;
}

// A missing amount becomes an empty QVariant, which shows as a blank cell instead of 0.
QVariant moneyValue(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

} // namespace

AssetOverviewPage::AssetOverviewPage(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_today([] { return QDate::currentDate(); }), m_chart(new ReportChart(this)),
      m_balances(new DataGrid(this)), m_summary(new DataGrid(this)), m_balanceRows(new QStandardItemModel(this)),
      m_summaryRows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("AssetOverviewPage"));
    m_chart->setObjectName(QStringLiteral("AssetChart"));
    m_balances->setObjectName(QStringLiteral("BalanceGrid"));
    m_summary->setObjectName(QStringLiteral("SummaryGrid"));

    // FinaTypeID and FinaID are not shown as columns, but the stylers below still read them by
    // these names.
    m_balanceRows->setHorizontalHeaderLabels(
        {QStringLiteral("FinaTypeID"), QStringLiteral("FinaID"), QStringLiteral("FinaName"), QStringLiteral("CurBal")});
    m_balances->setColumns({GridColumn(QStringLiteral("账户"), QStringLiteral("FinaName")),
                            GridColumn(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Decimal)});
    m_balances->setModel(m_balanceRows);
    m_balances->setFooterVisible(false);
    m_balances->setEditable(false);
    // Type rows green and bold; account rows blue above 0, red below, in a smaller
    // font; the total row purple and bold.
    m_balances->addRowStyler([](const GridRow &row) {
        CellStyle style;
        const int type = row.value(QStringLiteral("FinaTypeID")).toInt();
        const int id = row.value(QStringLiteral("FinaID")).toInt();
        if (type == 99 && id == 99) {
            style.foreground = QColor(128, 0, 128);
            style.bold = true;
        } else if (id == 0) {
            style.foreground = QColor(0, 128, 0);
            style.bold = true;
        } else {
            style.pointSize = 10;
        }
        return style;
    });
    // This styler applies only to CurBal. It skips type rows (FinaID 0) and the total row
    // (FinaTypeID 99), so it colours only account balances; a zero balance keeps the default
    // colour.
    m_balances->addRowStyler(
        [](const GridRow &row) {
            CellStyle style;
            if (row.integer(QStringLiteral("FinaID")) == 0 || row.integer(QStringLiteral("FinaTypeID")) == 99)
                return style;
            const Money bal = row.money(QStringLiteral("CurBal"));
            if (bal > Money())
                style.foreground = QColor(Qt::blue);
            else if (bal < Money())
                style.foreground = QColor(Qt::red);
            return style;
        },
        {QStringLiteral("CurBal")});

    // RecNo is not shown but is read when a report cell is clicked.
    m_summaryRows->setHorizontalHeaderLabels({QStringLiteral("RecNo"), QStringLiteral("BusiDate"),
                                              QStringLiteral("AmtGet"), QStringLiteral("AmtPay"),
                                              QStringLiteral("Report")});
    CellStyle blue;
    blue.foreground = QColor(Qt::blue);
    CellStyle red;
    red.foreground = QColor(Qt::red);
    CellStyle link = blue;
    link.underline = true;
    m_summary->setColumns(
        {GridColumn(QStringLiteral("时间段"), QStringLiteral("BusiDate")).aligned(Qt::AlignCenter),
         GridColumn(QStringLiteral("收入"), QStringLiteral("AmtGet"), GridFormat::Decimal).withStyle(blue),
         GridColumn(QStringLiteral("支出"), QStringLiteral("AmtPay"), GridFormat::Decimal).withStyle(red),
         GridColumn(QStringLiteral("报表"), QStringLiteral("Report")).aligned(Qt::AlignCenter).withStyle(link)});
    m_summary->setModel(m_summaryRows);
    m_summary->setFillColumn(QStringLiteral("Report"));
    m_summary->setFooterVisible(false);
    m_summary->setEditable(false);
    CellStyle titles;
    titles.foreground = QColor(0, 128, 0);
    titles.bold = true;
    m_summary->setTitleStyle(titles);
    // Mouse tracking makes MouseMove arrive with no button held, which the cursor change in
    // eventFilter needs. The filter sits on the viewport because the viewport is what receives the
    // view's mouse events.
    m_summary->view()->viewport()->setMouseTracking(true);
    m_summary->view()->viewport()->installEventFilter(this);

    m_owed = new QLabel(this);
    m_owed->setObjectName(QStringLiteral("OwedLabel"));
    m_owed->setWordWrap(true);
    m_owed->setStyleSheet(QStringLiteral("color: #c01c28; padding: 2px 8px;"));
    m_owed->hide();
    auto *chartColumn = new QWidget(this);
    auto *chartLayout = new QVBoxLayout(chartColumn);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(2);
    chartLayout->addWidget(m_chart, 1);
    chartLayout->addWidget(m_owed);

    auto *top = new QSplitter(Qt::Horizontal, this);
    m_balanceColumn = new QSplitter(Qt::Vertical, top);
    m_balanceColumn->setObjectName(QStringLiteral("BalanceColumn"));
    m_balanceColumn->setChildrenCollapsible(false);
    m_balanceColumn->addWidget(m_balances);
    top->addWidget(chartColumn);
    top->addWidget(m_balanceColumn);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    // This is an initial 600:400 split; the stretch factors above govern resizing after that.
    top->setSizes({600, 400});
    // Room for the pie and a legend that shows whole amounts, even in a narrow window.
    m_chart->setMinimumWidth(440);
    auto *caption = new QLabel(QStringLiteral("收支合计"), this);
    caption->setObjectName(QStringLiteral("SummaryCaption"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top, 1);
    layout->addWidget(caption);
    layout->addWidget(m_summary);
    m_summary->setMinimumHeight(110);
    m_summary->setMaximumHeight(130);
}

void AssetOverviewPage::addUnderBalances(QWidget *panel)
{
    m_balanceColumn->addWidget(panel);
    m_balanceColumn->setStretchFactor(0, 3);
    // count() - 1 is the panel just added. It gets stretch 2 against the balances' 3.
    m_balanceColumn->setStretchFactor(m_balanceColumn->count() - 1, 2);
}

void AssetOverviewPage::ShowAssetOverview()
{
    const QSqlDatabase db = m_dm.db();
    m_chart->setTitle(QStringLiteral("资产分布"));
    QList<ReportChart::Slice> slices;
    for (const AssetTypeRow &r : AssetOverview::Holdings(db))
        slices.append({r.typeName, r.curBal});
    m_chart->showPie(slices, ReportChart::SliceOrder::Ascending);
    // What is owed is no slice of what one has: it is listed beside the pie.
    QStringList owed;
    for (const AccountBalanceRow &r : AssetOverview::NegativeBalances(db))
        owed << QStringLiteral("%1  %2").arg(r.name, r.curBal.toString(2, true));
    // With no negative balances the label is hidden, so the chart gets its space.
    m_owed->setText(owed.isEmpty() ? QString() : QStringLiteral("负债/透支：") + owed.join(QStringLiteral("；")));
    m_owed->setVisible(!owed.isEmpty());

    // removeRows clears the data but keeps the header labels that the columns are matched by.
    m_balanceRows->removeRows(0, m_balanceRows->rowCount());
    for (const AccountBalanceRow &r : AssetOverview::BalanceList(db))
        m_balanceRows->appendRow({item(r.typeId), item(r.finaId), item(r.name), item(r.curBal.toVariant())});

    m_summaryRows->removeRows(0, m_summaryRows->rowCount());
    for (const PeriodSummaryRow &r : AssetOverview::Summary(db, m_today()))
        m_summaryRows->appendRow(
            {item(r.recNo), item(r.busiDate), item(moneyValue(r.amtGet)), item(moneyValue(r.amtPay)), item(r.report)});
}

bool AssetOverviewPage::isReportCell(const QPoint &viewportPos) const
{
    const QModelIndex index = m_summary->view()->indexAt(viewportPos);
    // Any summary cell whose displayed text contains "报" counts as a report cell, whichever column
    // it is in.
    return index.isValid() && m_summary->displayText(index.row(), index.column()).contains(QStringLiteral("报"));
}

bool AssetOverviewPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the summary viewport's events are examined; everything else passes straight through.
    if (watched == m_summary->view()->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *e = static_cast<QMouseEvent *>(event);
            m_summary->view()->viewport()->setCursor(isReportCell(e->position().toPoint()) ? Qt::PointingHandCursor
                                                                                           : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton && isReportCell(e->position().toPoint())) {
                const QModelIndex index = m_summary->view()->indexAt(e->position().toPoint());
                // The row comes from the click position, and its RecNo is read from the hidden
                // column.
                emit reportRequested(m_summary->value(index.row(), QStringLiteral("RecNo")).toInt());
            }
        }
    }
    // Events are always passed on, so the view still does its own selection on the same clicks.
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeno::ui
