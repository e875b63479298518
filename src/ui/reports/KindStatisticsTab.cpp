/*
 * Totals each business kind for every day of a month or every month of a year, for one account or
 * for all of them. The year box is filled at construction around today's year, and the month list
 * exists only in the monthly tab. Prepare refills the account box each time the page is entered
 * and leaves the year and month alone. RunQuery turns those choices into a KindStatistics call,
 * replaces m_rows and reloads the model, whose fields read m_rows by reference. The monthly layout
 * puts years and months in a left column; the yearly layout puts the year box in the filter row.
 */
#include "ui/reports/KindStatisticsTab.h"

#include "core/data/TDM.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno::ui {

KindStatisticsTab::KindStatisticsTab(Kind kind, TDM &dm, const QDate &today, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_dm(dm), m_account(new QComboBox(this)), m_years(new QComboBox(this)),
      m_query(new QPushButton(QStringLiteral("查询"), this)), m_grid(new DataGrid(this)),
      m_model(new RecordTableModel([this] { return int(m_rows.size()); }, this))
{
    setObjectName(kind == Kind::Monthly ? QStringLiteral("MonthStatisticsTab") : QStringLiteral("YearStatisticsTab"));
    m_account->setObjectName(QStringLiteral("StatAccount"));
    m_account->setMinimumWidth(140);
    m_years->setObjectName(QStringLiteral("StatYears"));
    m_query->setObjectName(QStringLiteral("QueryButton"));
    // Each year's number is kept as item data, so RunQuery reads it without parsing the "年"
    // caption.
    for (int year : KindStatistics::years(today.year()))
        m_years->addItem(QString::number(year) + QStringLiteral("年"), year);
    // If today's year is not among those offered, findData gives -1, no year is current, and
    // RunQuery returns at once.
    m_years->setCurrentIndex(m_years->findData(today.year()));

    const auto &rows = m_rows;
    // Both kinds share the field name BusiDate; the monthly tab fills it with each row's date, the
    // yearly tab with its month.
    if (kind == Kind::Monthly)
        m_model->addField(QStringLiteral("BusiDate"), [&rows](int r) { return rows[r].date; });
    else
        m_model->addField(QStringLiteral("BusiDate"), [&rows](int r) { return rows[r].month; });
    QList<GridColumn> columns
        = {kind == Kind::Monthly ? GridColumn(QStringLiteral("日期"), QStringLiteral("BusiDate"), GridFormat::Date, 86)
                                       .withFooterText(QStringLiteral("合计"))
                                 : GridColumn(QStringLiteral("月份"), QStringLiteral("BusiDate"), GridFormat::Text, 60)
                                       .aligned(Qt::AlignCenter)
                                       .withFooterText(QStringLiteral("合计"))};
    const QStringList captions = KindStatistics::captions();
    for (int k = 0; k < KindStatistics::Columns; ++k) {
        // k is captured by value so each field reads its own slot of bal. Capturing it by
        // reference would leave every field reading the loop's final k.
        m_model->addField(KindStatistics::field(k), [&rows, k](int r) { return rows[r].bal[k].toVariant(); });
        // Nine figures side by side stay in view beside the months on a 1024-pixel screen.
        columns.append(GridColumn(captions[k], KindStatistics::field(k), GridFormat::Money, 70).summed());
    }
    m_grid->setObjectName(QStringLiteral("StatGrid"));
    m_grid->setColumns(columns);
    m_grid->setModel(m_model);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("账户"), this));
    filters->addWidget(m_account);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);

    if (kind == Kind::Monthly) {
        // Only the monthly tab creates the list, so m_months stays null in the yearly tab and is
        // touched only under Kind::Monthly.
        m_months = new QListWidget(this);
        m_months->setObjectName(QStringLiteral("StatMonths"));
        m_months->addItems(KindStatistics::monthItems());
        // List rows start at 0, so a today in June selects row 5, the sixth item.
        m_months->setCurrentRow(today.month() - 1);
        m_months->setFixedWidth(84);
        filters->addWidget(m_query);
        filters->addStretch(1);
        auto *left = new QVBoxLayout;
        left->setSpacing(6);
        left->addWidget(m_years);
        left->addWidget(m_months, 1);
        auto *right = new QVBoxLayout;
        right->setSpacing(8);
        right->addLayout(filters);
        right->addWidget(m_grid, 1);
        auto *body = new QHBoxLayout;
        body->setSpacing(8);
        body->addLayout(left);
        body->addLayout(right, 1);
        layout->addLayout(body, 1);
    } else {
        filters->addSpacing(10);
        filters->addWidget(m_years);
        filters->addWidget(m_query);
        filters->addStretch(1);
        layout->addLayout(filters);
        layout->addWidget(m_grid, 1);
    }

    connect(m_query, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
}

QString KindStatisticsTab::caption() const
{
    return m_kind == Kind::Monthly ? QStringLiteral("月份收支统计") : QStringLiteral("年度收支统计");
}

void KindStatisticsTab::Prepare(const QList<AccountRow> &accounts, const QDate &)
{
    m_account->clear();
    // "所有" carries 0, which RunQuery takes as no account filter. Because it is always item 0, the
    // box is never empty after Prepare.
    m_account->addItem(QStringLiteral("所有"), 0);
    for (const AccountRow &a : accounts)
        m_account->addItem(a.name, a.finaId);
    if (m_account->count() > 0)
        m_account->setCurrentIndex(0);
}

void KindStatisticsTab::RunQuery()
{
    if (m_years->currentIndex() < 0)
        return;
    const int year = m_years->currentData().toInt();
    std::optional<int> finaId;
    // finaId stays empty for "所有" or when no account is current, and the statistics then cover
    // every account.
    if (m_account->currentIndex() >= 0 && m_account->currentData().toInt() != 0)
        finaId = m_account->currentData().toInt();
    if (m_kind == Kind::Monthly) {
        // The month comes from the current item's text, not its row. If there is no current item,
        // or monthOfItem returns 0 for the text, the query stops and the last result stays.
        const int month = m_months->currentItem() ? KindStatistics::monthOfItem(m_months->currentItem()->text()) : 0;
        if (month == 0)
            return;
        m_rows = KindStatistics::MonthStatistics(m_dm.db(), year, month, finaId);
    } else {
        m_rows = KindStatistics::YearStatistics(m_dm.db(), year, finaId);
    }
    m_model->reload();
    // m_open turns true only after rows were actually read, never on an early return.
    m_open = true;
}

} // namespace lumeno::ui
