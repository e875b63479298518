/*
 * Builds a pane with a caption, a stack of two grids (detail lines and stock lines), a total label
 * and a memo editor. Each grid reads its own list through a RecordTableModel whose fields are
 * lambdas indexing m_detailLines or m_stockLines by row. The lists are therefore the only storage:
 * each setter replaces a list, then reloads its model. Filling one list clears the other. Which
 * grid is visible is chosen separately through showStockGrid, so the caller must pick the grid
 * that matches the lines it set.
 */
#include "ui/ledger/LedgerDetailPane.h"

#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Without a batch there is no total to show.
const QString kNoTotal = QStringLiteral("合计金额: ");

QVariant money(Money m)
{
    return m.toVariant();
}

} // namespace

LedgerDetailPane::LedgerDetailPane(QWidget *parent)
    : QWidget(parent), m_detailModel(new RecordTableModel([this] { return int(m_detailLines.size()); }, this)),
      m_stockModel(new RecordTableModel([this] { return int(m_stockLines.size()); }, this)),
      m_caption(new QLabel(this)), m_grids(new QStackedWidget(this)), m_detailGrid(new DataGrid(this)),
      m_stockGrid(new DataGrid(this)), m_total(new QLabel(this)), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("LedgerDetailPane"));

    // The getters hold a reference to the member list, not a copy, so they always read its present
    // contents.
    const auto &d = m_detailLines;
    // The field names given here are what the grid columns below refer to.
    m_detailModel->addField(QStringLiteral("RecNo"), [&d](int r) { return d[r].recNo; });
    m_detailModel->addField(QStringLiteral("FinaItemName"), [&d](int r) { return d[r].categoryName; });
    m_detailModel->addField(QStringLiteral("MyMemo"), [&d](int r) { return d[r].memo; });
    m_detailModel->addField(QStringLiteral("OccurBal"), [&d](int r) { return money(d[r].amount); });

    const auto &s = m_stockLines;
    m_stockModel->addField(QStringLiteral("RecNo"), [&s](int r) { return s[r].recNo; });
    m_stockModel->addField(QStringLiteral("StockNo"), [&s](int r) { return s[r].stockNo; });
    m_stockModel->addField(QStringLiteral("StockName"), [&s](int r) { return s[r].stockName; });
    m_stockModel->addField(QStringLiteral("OccurNum"), [&s](int r) { return s[r].quantity; });
    m_stockModel->addField(QStringLiteral("Price"), [&s](int r) { return money(s[r].price); });
    m_stockModel->addField(QStringLiteral("Amt"), [&s](int r) { return money(s[r].amount); });
    m_stockModel->addField(QStringLiteral("Fare"), [&s](int r) { return money(s[r].fare); });

    m_detailGrid->setObjectName(QStringLiteral("LedgerDetailGrid"));
    // The second string of each column names the model field it shows; only the amount column is
    // summed.
    m_detailGrid->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::Text, 44).aligned(Qt::AlignHCenter),
         GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemName"), GridFormat::Text, 110),
         GridColumn(QStringLiteral("摘要"), QStringLiteral("MyMemo"), GridFormat::Text, 130),
         GridColumn(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money, 90).summed()});
    m_detailGrid->setModel(m_detailModel);
    m_detailGrid->setFillColumn(QStringLiteral("MyMemo"));

    m_stockGrid->setObjectName(QStringLiteral("LedgerStockGrid"));
    m_stockGrid->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::Text, 40).aligned(Qt::AlignHCenter),
         GridColumn(QStringLiteral("代码"), QStringLiteral("StockNo"), GridFormat::Text, 60),
         GridColumn(QStringLiteral("名称"), QStringLiteral("StockName"), GridFormat::Text, 70),
         GridColumn(QStringLiteral("数量"), QStringLiteral("OccurNum"), GridFormat::Text, 60).aligned(Qt::AlignRight),
         GridColumn(QStringLiteral("价格"), QStringLiteral("Price"), GridFormat::Money, 64),
         GridColumn(QStringLiteral("金额"), QStringLiteral("Amt"), GridFormat::Money, 80),
         GridColumn(QStringLiteral("费用"), QStringLiteral("Fare"), GridFormat::Money, 60)});
    m_stockGrid->setModel(m_stockModel);
    m_stockGrid->setFillColumn(QStringLiteral("StockName"));

    m_caption->setObjectName(QStringLiteral("LedgerDetailCaption"));
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    // Bold and 1.15 times the pane's font size, the same treatment as the ledger page's title.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.15);
    m_caption->setFont(captionFont);
    m_caption->setStyleSheet(QStringLiteral("color: #1f2d3d;"));

    m_grids->addWidget(m_detailGrid);
    m_grids->addWidget(m_stockGrid);

    m_total->setObjectName(QStringLiteral("LedgerDetailTotal"));
    m_total->setText(kNoTotal);
    m_total->setContentsMargins(4, 2, 4, 2);

    auto *memoCaption = new QLabel(QStringLiteral("备注:"), this);
    m_memo->setObjectName(QStringLiteral("LedgerMemo"));
    // Tab moves on to the next widget instead of inserting a tab character.
    m_memo->setTabChangesFocus(true);
    // Capped at five lines plus 12 pixels; for example, with a line spacing of 17 the memo is at
    // most 17*5+12 = 97 pixels high.
    m_memo->setMaximumHeight(fontMetrics().lineSpacing() * 5 + 12);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    // Stretch 1: the grids take all spare height, while caption, total and memo keep their own
    // sizes.
    layout->addWidget(m_grids, 1);
    layout->addWidget(m_total);
    layout->addWidget(memoCaption);
    layout->addWidget(m_memo);
}

void LedgerDetailPane::setDetailLines(const QList<DetailLine> &lines)
{
    // The stock lines are emptied and reloaded first, so neither model keeps rows from another
    // batch.
    m_stockLines.clear();
    m_stockModel->reload();
    m_detailLines = lines;
    m_detailModel->reload();
    // The total is worked out by LedgerList from the new lines; setStockLines leaves the label
    // alone, and the label is hidden while the stock grid shows.
    m_total->setText(LedgerList::detailTotalLabel(m_detailLines));
}

void LedgerDetailPane::setStockLines(const QList<StockLine> &lines)
{
    m_detailLines.clear();
    m_detailModel->reload();
    m_stockLines = lines;
    m_stockModel->reload();
}

void LedgerDetailPane::clearLines()
{
    m_detailLines.clear();
    m_stockLines.clear();
    m_detailModel->reload();
    m_stockModel->reload();
    m_total->setText(kNoTotal);
}

void LedgerDetailPane::showStockGrid(bool stock)
{
    m_grids->setCurrentWidget(stock ? m_stockGrid : m_detailGrid);
    // The total label is visible only together with the detail grid.
    m_total->setVisible(!stock);
}

bool LedgerDetailPane::isStockGridShown() const
{
    return m_grids->currentWidget() == m_stockGrid;
}

void LedgerDetailPane::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void LedgerDetailPane::setTotalText(const QString &text)
{
    m_total->setText(text);
}

} // namespace lumeno::ui
