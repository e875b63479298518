/*
 * Tests for `DataGrid`: how cells are formatted, how declared columns are matched to model fields
 * by name, footer sums, row styling, in-place editing and keyboard or mouse navigation. Most tests
 * build either a three-row `QStandardItemModel` ledger or an in-memory SQLite table read through
 * `QSqlQueryModel`. They then check both the grid's own accessors and the model the view actually
 * shows, so the two must agree. Amounts are stored as raw integers that the grid renders with four
 * implied decimals: raw 255000 shows as 25.50. SQL tests share the connection name "grid", and
 * `cleanup` removes it after every test function so the next one can add it again.
 */
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridDelegate.h"
#include "ui/widgets/GridFooter.h"
#include "ui/widgets/GridModel.h"
#include "ui/widgets/InputHint.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using lumeno::Money;
using namespace lumeno::ui;

namespace {

// A memory book with a ledger-like table of `rows` batches: OccurBal is i yuan for row i.
QSqlDatabase memoryBook(int rows)
{
    // A fixed connection name is used, so only one such database may exist per test; `cleanup`
    // drops it afterwards.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        qFatal("no sqlite");
    QSqlQuery q(db);
    q.exec(QStringLiteral("create table tFinaBatch(ID integer primary key, BatchName text,"
                          " FinaItemType integer, OccurBal integer, BusiDate text, MyMemo text)"));
    // All inserts go into one transaction and commit together at the end, instead of one commit
    // per row.
    db.transaction();
    q.prepare(QStringLiteral("insert into tFinaBatch(ID, BatchName, FinaItemType, OccurBal, BusiDate, MyMemo)"
                             " values(?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("项目%1").arg(i));
        q.addBindValue(i % 3);
        // Row i holds exactly i whole units, so the sum over n rows is n(n+1)/2 units; for
        // example, 600 rows give 180300.
        q.addBindValue(qlonglong(i) * Money::Scale);
        // The day cycles through 01 to 28, zero-padded to two digits. For example, i = 4 gives
        // "2024-03-05 08:30:00".
        q.addBindValue(QStringLiteral("2024-03-%1 08:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        q.addBindValue(QString());
        q.exec();
    }
    db.commit();
    return db;
}

// Builds one model row with each value stored under `EditRole`, so the raw type (integer, null
// `QVariant`, string) reaches the grid unchanged.
QList<QStandardItem *> itemRow(const QVariantList &values)
{
    QList<QStandardItem *> items;
    for (const QVariant &v : values) {
        auto *item = new QStandardItem;
        item->setData(v, Qt::EditRole);
        items << item;
    }
    return items;
}

// The fields of a small ledger: kind, amount, memo.
QStandardItemModel *ledgerModel(QObject *parent)
{
    // The header labels are the field names the columns match on, not the titles shown.
    auto *model = new QStandardItemModel(parent);
    model->setHorizontalHeaderLabels({QStringLiteral("BatchName"), QStringLiteral("FinaItemType"),
                                      QStringLiteral("OccurBal"), QStringLiteral("MyMemo")});
    model->appendRow(itemRow({QStringLiteral("工资"), 1, 50000000LL, QStringLiteral("三月")}));
    // A negative amount and a two-line memo, used by the styling, memo and footer tests.
    model->appendRow(itemRow({QStringLiteral("午饭"), 2, -255000LL, QStringLiteral("第一行\n第二行")}));
    // Row 2 has kind 0 and an empty memo; the three amounts sum to raw 50745000, which is 5074.50.
    model->appendRow(itemRow({QStringLiteral("开户"), 0, 1000000LL, QString()}));
    return model;
}

QList<GridColumn> ledgerColumns()
{
    // Only the amount column is summed; the others have no footer figure.
    return {GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName")),
            GridColumn(QStringLiteral("类型"), QStringLiteral("FinaItemType")),
            GridColumn(QStringLiteral("收支"), QStringLiteral("OccurBal"), GridFormat::Money).summed(),
            GridColumn(QStringLiteral("备注"), QStringLiteral("MyMemo"), GridFormat::Memo)};
}

// A grid between a field before it and a button after it, as in a dialog.
struct TabbedWindow {
    QWidget window;
    // The members are built in declaration order, so `window` exists before these children are
    // parented to it; tab order follows creation: before, grid, after.
    QLineEdit *before = new QLineEdit(&window);
    DataGrid *grid = new DataGrid(&window);
    QPushButton *after = new QPushButton(QStringLiteral("确定"), &window);

    explicit TabbedWindow(QAbstractItemModel *model)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setColumns(ledgerColumns());
        grid->setModel(model);
        window.resize(600, 300);
        window.show();
    }
    // Where the keyboard focus is: "before", "after", or the grid's current cell "r,c".
    QString focus() const
    {
        QWidget *w = QApplication::focusWidget();
        if (w == before)
            return QStringLiteral("before");
        if (w == after)
            return QStringLiteral("after");
        // Inside the grid, focus sits on the inner table view, so the current index identifies the
        // cell.
        if (w == grid->view()) {
            const QModelIndex i = grid->view()->currentIndex();
            return QStringLiteral("%1,%2").arg(i.row()).arg(i.column());
        }
        // Any other widget is reported by its object name, which makes an unexpected focus target
        // show up in a failed comparison.
        return w ? w->objectName() : QStringLiteral("none");
    }
};

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Sends to whatever has focus now, so a sequence of presses follows focus as it moves between
    // cells, editors and the surrounding widgets.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

QColor foregroundOf(const DataGrid &grid, int row, int column)
{
    // Reads the colour from the model the view shows, which is where the grid applies row styles,
    // rather than from the source model.
    return grid.view()->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, when the local `QSqlDatabase` copies are already gone, so
    // removing the connection does not leave one in use.
    void cleanup()
    {
        if (QSqlDatabase::contains(QStringLiteral("grid")))
            QSqlDatabase::removeDatabase(QStringLiteral("grid"));
    }

    // The format is stored as an int because the test data columns need a registered type.
    // Decimals only matter for money and decimal formats.
    void displayFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        const int money = int(GridFormat::Money);
        const int moneyAbs = int(GridFormat::MoneyAbs);
        const int decimal = int(GridFormat::Decimal);
        const int date = int(GridFormat::Date);
        QTest::newRow("money grouped, two decimals") << money << 2 << QVariant(12345678900LL) << "1,234,567.89";
        // Money shows at least the column's two decimals but keeps up to four when the raw value
        // has them: 123456 becomes 12.3456.
        QTest::newRow("money keeps up to four") << money << 2 << QVariant(123456LL) << "12.3456";
        QTest::newRow("money negative") << money << 2 << QVariant(-255000LL) << "-25.50";
        // A null amount must stay distinguishable from zero on screen.
        QTest::newRow("money NULL is blank, not 0") << money << 2 << QVariant() << "";
        QTest::newRow("money as Money value") << money << 2 << QVariant::fromValue(Money::fromUnits(3)) << "3.00";
        // `MoneyAbs` drops the sign: raw -12345000 becomes 1,234.50.
        QTest::newRow("money without sign") << moneyAbs << 2 << QVariant(-12345000LL) << "1,234.50";
        // Decimal rounds to the column's places: raw 123450 is 12.345, which becomes 12.35.
        QTest::newRow("0.00 rounds") << decimal << 2 << QVariant(123450LL) << "12.35";
        QTest::newRow("three places") << decimal << 3 << QVariant(-10333333LL) << "-1,033.333";
        // Stored date-time text is cut to its date part.
        QTest::newRow("date from stored text")
            << date << 0 << QVariant(QStringLiteral("2024-03-05 08:30:00")) << "2024-03-05";
        QTest::newRow("date from QDate") << date << 0 << QVariant(QDate(2009, 1, 1)) << "2009-01-01";
        QTest::newRow("date blank") << date << 0 << QVariant(QString()) << "";
        QTest::newRow("percent rounds") << int(GridFormat::Percent) << 0 << QVariant(25.4) << "25%";
        QTest::newRow("plain text") << int(GridFormat::Text) << 0 << QVariant(QStringLiteral("钱包")) << "钱包";
    }
    void displayFormats()
    {
        QFETCH(int, format);
        QFETCH(int, decimals);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({QStringLiteral("V")});
        model.appendRow(itemRow({value}));
        DataGrid grid;
        grid.setColumns(
            {GridColumn(QStringLiteral("值"), QStringLiteral("V"), GridFormat(format)).withDecimals(decimals)});
        grid.setModel(&model);
        // Both the grid's `displayText` and the view's display role must yield the same text.
        QCOMPARE(grid.displayText(0, 0), shown);
        QCOMPARE(grid.view()->model()->index(0, 0).data().toString(), shown);
    }

    void columnsFollowFieldsNotPositions()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        // "mymemo" differs in case from the field "MyMemo" yet is expected to match it. The
        // `RowNumber` column has no field at all.
        grid.setColumns({GridColumn(QStringLiteral("备注"), QStringLiteral("mymemo")),
                         GridColumn(QStringLiteral("序号"), QString(), GridFormat::RowNumber),
                         GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName")),
                         GridColumn(QStringLiteral("不存在"), QStringLiteral("NoSuchField"))});
        grid.setModel(model);
        QCOMPARE(grid.view()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("备注"));
        // Column 0 is the memo, although it is the last field of the model.
        QCOMPARE(grid.displayText(0, 0), QStringLiteral("三月"));
        // The row number is 1-based: row 2 shows "3".
        QCOMPARE(grid.displayText(2, 1), QStringLiteral("3"));
        QCOMPARE(grid.displayText(1, 2), QStringLiteral("午饭"));
        // A column whose field the model lacks shows empty text instead of failing.
        QCOMPARE(grid.displayText(0, 3), QString());
        QCOMPARE(grid.columnIndex(QStringLiteral("序号")), 1);
        // `value` looks up by field name and returns the stored raw value, not the display text.
        QCOMPARE(grid.value(1, QStringLiteral("OccurBal")).toLongLong(), -255000LL);
    }

    // Sums cover every row of a lazily read SQL result and follow each re-read.
    void footerSumCoversAllRowsOfSqlModel()
    {
        // 600 rows is more than `QSqlQueryModel` fetches at first, so the sum must come from every
        // row, not just the fetched ones.
        QSqlDatabase db = memoryBook(600);
        QSqlQueryModel model;
        DataGrid grid;
        GridColumn tracked(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money);
        tracked.summed().footerFormat = GridFormat::Decimal;
        grid.setColumns(
            {GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName")).withFooterText(QStringLiteral("合计")),
             GridColumn(QStringLiteral("收支"), QStringLiteral("OccurBal"), GridFormat::Money).summed(), tracked});
        grid.setModel(&model);
        // The spy is attached before the first query, so it sees the footer change caused by that
        // query.
        QSignalSpy changed(&grid, &DataGrid::footerChanged);

        model.setQuery(QStringLiteral("select * from tFinaBatch order by ID"), db);
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromUnits(600 * 601 / 2));
        // 180300 units, formatted as money with grouping. The footer can be looked up by column
        // title here and by field name below.
        QCOMPARE(grid.footerText(QStringLiteral("收支")), QStringLiteral("180,300.00"));
        QCOMPARE(grid.gridModel()->footerText(2), QStringLiteral("180,300.00"));
        // A text footer stays fixed and does not take part in summing.
        QCOMPARE(grid.footerText(QStringLiteral("BatchName")), QStringLiteral("合计"));
        QVERIFY(!changed.isEmpty());

        model.setQuery(QStringLiteral("select * from tFinaBatch where ID <= 3"), db);
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromUnits(6));
        model.setQuery(QStringLiteral("select * from tFinaBatch where 1=2"), db);
        // An empty result shows a zero sum, not a blank footer.
        QCOMPARE(grid.footerText(QStringLiteral("收支")), QStringLiteral("0.00"));
    }

    void footerFollowsEditsInsertsAndRemovals()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        grid.setColumns(ledgerColumns());
        grid.setModel(model);
        // `fromRaw` takes the stored integer directly: 50000000 - 255000 + 1000000 = 50745000.
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50000000 - 255000 + 1000000));

        // Setting row 2's amount to zero removes its 1000000 from the sum.
        model->setData(model->index(2, 2), 0LL);
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50000000 - 255000));
        model->appendRow(itemRow({QStringLiteral("奖金"), 1, 5000LL, QString()}));
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50000000 - 255000 + 5000));
        // Clearing the appended row's amount to null removes its 5000 again; a null amount adds
        // nothing.
        model->setData(model->index(3, 2), QVariant());
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50000000 - 255000));
        model->removeRow(0);
        // Only the lunch row's -255000 remains, shown as -25.50.
        QCOMPARE(grid.footerText(QStringLiteral("OccurBal")), QStringLiteral("-25.50"));
    }

    // A footer may hold a total kept by the page (such as a tracked total), and hidden
    // columns keep their sums for labels under the grid.
    void footerValuesAndHiddenSums()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        QList<GridColumn> cols = ledgerColumns();
        // A footer-value column shows a figure the page sets, instead of a sum of its cells.
        cols[1]
            = GridColumn(QStringLiteral("类型"), QStringLiteral("FinaItemType"), GridFormat::Decimal).withFooterValue();
        // The amount column is hidden, but its sum must still be kept.
        cols[2].visible = false;
        grid.setColumns(cols);
        grid.setModel(model);
        QVERIFY(!grid.isColumnVisible(QStringLiteral("OccurBal")));
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50745000));
        // Until the page sets a value, the footer shows zero in the column's Decimal format.
        QCOMPARE(grid.footerText(QStringLiteral("FinaItemType")), QStringLiteral("0.00"));
        grid.setFooterValue(QStringLiteral("FinaItemType"), Money::fromRaw(-100000));
        QCOMPARE(grid.footerText(QStringLiteral("FinaItemType")), QStringLiteral("-10.00"));
        // Editing the column's cells leaves the page-set footer value untouched.
        model->setData(model->index(0, 1), 9);
        QCOMPARE(grid.footerText(QStringLiteral("FinaItemType")), QStringLiteral("-10.00"));

        grid.setFooterVisible(false);
        QVERIFY(!grid.isFooterVisible());
        // Hiding the whole footer does not stop the sums from being tracked.
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50745000));
    }

    // Footer cells stand exactly under their columns through resizing, scrolling and hiding.
    void footerCellsAlignWithColumns()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        QList<GridColumn> cols = ledgerColumns();
        // Four columns of 160 make 640 pixels, which is wider than the 360-pixel grid, so
        // horizontal scrolling is needed.
        for (GridColumn &c : cols)
            c.width = 160;
        grid.setColumns(cols);
        grid.setModel(model);
        grid.resize(360, 240);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto *footer = grid.findChild<GridFooter *>(QStringLiteral("gridFooter"));
        QVERIFY(footer && footer->isVisible());
        QTableView *view = grid.view();

        auto check = [&] {
            // Loops over logical columns. After `moveSection`, the visual order differs, and each
            // footer cell must still follow its own column.
            for (int c = 0; c < cols.size(); ++c) {
                const QRect cell = footer->cellRect(c);
                if (view->isColumnHidden(c)) {
                    QVERIFY(cell.isEmpty());
                    continue;
                }
                // Both x positions are mapped into grid coordinates, because the footer and the
                // viewport are different widgets.
                const QPoint viewLeft = view->viewport()->mapTo(&grid, QPoint(view->columnViewportPosition(c), 0));
                QCOMPARE(footer->mapTo(&grid, cell.topLeft()).x(), viewLeft.x());
                QCOMPARE(cell.width(), view->columnWidth(c));
            }
        };
        check();
        view->horizontalHeader()->resizeSection(0, 90);
        check();
        // The grid's own scroll bar drives the view's scrolling. Its value must carry over one to
        // one.
        auto *bar = grid.findChild<QScrollBar *>(QStringLiteral("gridScrollBar"));
        QVERIFY(bar && bar->isVisible());
        bar->setValue(bar->maximum());
        QCOMPARE(view->horizontalScrollBar()->value(), bar->maximum());
        check();
        grid.setColumnVisible(QStringLiteral("FinaItemType"), false);
        check();
        view->horizontalHeader()->moveSection(2, 0);
        check();
    }

    // Row colours by a column's value, limited to some columns, and a row font on top.
    void rowStylersColourCells()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        grid.setColumns(ledgerColumns());
        grid.setModel(model);
        const QColor blue(Qt::blue), red(Qt::red), green(Qt::darkGreen);
        // The first styler only colours the two listed columns. Kind 0 is green, odd kinds are
        // blue and other kinds are red; in the ledger, rows 0, 1 and 2 have kinds 1, 2 and 0.
        grid.addRowStyler(
            [&](const GridRow &row) {
                CellStyle s;
                const int kind = row.integer(QStringLiteral("FinaItemType"));
                s.foreground = kind == 0 ? green : (kind % 2 ? blue : red);
                return s;
            },
            {QStringLiteral("FinaItemType"), QStringLiteral("OccurBal")});
        // Given no column list, this styler applies to every column. It makes negative rows bold:
        // only row 1 with -25.50.
        grid.addRowStyler([&](const GridRow &row) {
            CellStyle s;
            if (row.money(QStringLiteral("OccurBal")) < Money())
                s.bold = true;
            return s;
        });
        QCOMPARE(foregroundOf(grid, 0, 1), blue);
        QCOMPARE(foregroundOf(grid, 0, 2), blue);
        QCOMPARE(foregroundOf(grid, 1, 2), red);
        QCOMPARE(foregroundOf(grid, 2, 1), green);
        // Column 0 is outside the first styler's list, so it gets no foreground at all, not a
        // default colour.
        QVERIFY(!grid.view()->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        QVERIFY(grid.view()->model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!grid.view()->model()->index(0, 0).data(Qt::FontRole).isValid());

        // The look follows the data.
        model->setData(model->index(0, 1), 2);
        QCOMPARE(foregroundOf(grid, 0, 1), red);
        grid.clearRowStylers();
        QVERIFY(!grid.view()->model()->index(1, 2).data(Qt::ForegroundRole).isValid());

        CellStyle titles;
        titles.foreground = green;
        titles.bold = true;
        // The title style goes to the header data of every column, not to the cells.
        grid.setTitleStyle(titles);
        const QAbstractItemModel *shown = grid.view()->model();
        QCOMPARE(shown->headerData(3, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), green);
        QVERIFY(shown->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }

    void memoTextIsDrawnInTheCell()
    {
        // Exposes the protected `initStyleOption` so the text the delegate would draw can be
        // checked without painting.
        struct Probe : GridDelegate {
            using GridDelegate::GridDelegate;
            using GridDelegate::initStyleOption;
        };
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        grid.setColumns(ledgerColumns());
        grid.setModel(model);
        const QModelIndex memo = grid.view()->model()->index(1, 3);
        QCOMPARE(memo.data(Qt::ToolTipRole).toString(), QStringLiteral("第一行\n第二行"));

        // Built with the grid's model as parent; the option below sets everything the text depends
        // on.
        Probe probe(grid.gridModel());
        QStyleOptionViewItem option;
        option.initFrom(grid.view());
        // A rect one line high: the memo's line break is replaced by a visible marker, so both
        // lines fit on one line.
        option.rect = QRect(0, 0, 200, option.fontMetrics.lineSpacing() + 6);
        probe.initStyleOption(&option, memo);
        QCOMPARE(option.text, QStringLiteral("第一行 ⏎ 第二行"));

        QStyleOptionViewItem tall;
        tall.initFrom(grid.view());
        // A rect three lines high: the delegate turns on wrapping and keeps the lines, as Unicode
        // line separators rather than `\n`.
        tall.rect = QRect(0, 0, 200, tall.fontMetrics.lineSpacing() * 3 + 6);
        probe.initStyleOption(&tall, memo);
        QVERIFY(tall.features & QStyleOptionViewItem::WrapText);
        QCOMPARE(tall.text.replace(QChar::LineSeparator, QLatin1Char('\n')), QStringLiteral("第一行\n第二行"));
    }

    void pickListStoresKeysAndShowsNames()
    {
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({QStringLiteral("FinaItemName"), QStringLiteral("FinaItemGroup")});
        model.appendRow(itemRow({QStringLiteral("餐饮"), 0}));
        model.appendRow(itemRow({QStringLiteral("午饭"), 101}));
        DataGrid grid;
        grid.setColumns(
            {GridColumn(QStringLiteral("科目名称"), QStringLiteral("FinaItemName")),
             GridColumn(QStringLiteral("上级科目"), QStringLiteral("FinaItemGroup"))
                 .withPickList({QStringLiteral("0"), QStringLiteral("101")}, {QString(), QStringLiteral("餐饮")})});
        grid.setModel(&model);
        grid.setEditable(true);
        QCOMPARE(grid.displayText(0, 1), QString());
        QCOMPARE(grid.displayText(1, 1), QStringLiteral("餐饮"));

        // Replacing the list after `setModel` must reach the editor that opens later.
        grid.setPickList(QStringLiteral("FinaItemGroup"),
                         {QStringLiteral("0"), QStringLiteral("101"), QStringLiteral("102")},
                         {QString(), QStringLiteral("餐饮"), QStringLiteral("交通")});
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const QModelIndex cell = grid.view()->model()->index(1, 1);
        grid.view()->setCurrentIndex(cell);
        grid.view()->edit(cell);
        auto *combo = grid.view()->findChild<QComboBox *>(QStringLiteral("pickEditor"));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("餐饮"));
        // The combo is not editable, so only listed keys can be chosen.
        QVERIFY(!combo->isEditable());
        QTest::keyClick(combo, Qt::Key_Down);
        // Down moves from the second entry to the third, and Tab commits it. The model then gets
        // key 102 as an integer, although the list held strings.
        QTest::keyClick(combo, Qt::Key_Tab);
        QCOMPARE(model.item(1, 1)->data(Qt::EditRole), QVariant(102LL));
        QCOMPARE(grid.displayText(1, 1), QStringLiteral("交通"));
    }

    // Editing goes through the grid's rules: read-only grids and columns give no editor,
    // money is read like every money field, dates keep their stored time.
    void editingInPlace()
    {
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({QStringLiteral("BatchName"), QStringLiteral("OccurBal"),
                                         QStringLiteral("BusiDate"), QStringLiteral("MyMemo"),
                                         QStringLiteral("IsDel")});
        model.appendRow(itemRow(
            {QStringLiteral("午饭"), 255000LL, QStringLiteral("2024-03-05 08:30:00"), QStringLiteral("旧"), 0LL}));
        DataGrid grid;
        grid.setColumns(
            {GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName")).readOnlyColumn(),
             GridColumn(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money).withEditDecimals(2),
             GridColumn(QStringLiteral("日期"), QStringLiteral("BusiDate"), GridFormat::Date),
             GridColumn(QStringLiteral("备注"), QStringLiteral("MyMemo"), GridFormat::Memo),
             GridColumn(QStringLiteral("隐藏"), QStringLiteral("IsDel"), GridFormat::Check)});
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QAbstractItemModel *shown = grid.view()->model();

        // Before `setEditable(true)` no cell is editable, whatever the column says.
        QVERIFY(!(shown->flags(shown->index(0, 1)) & Qt::ItemIsEditable));
        grid.setEditable(true);
        // A read-only column stays read-only even in an editable grid.
        QVERIFY(!(shown->flags(shown->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(shown->flags(shown->index(0, 1)) & Qt::ItemIsEditable);

        // Tab out of a cell already opens the next one.
        auto editCell = [&](int column) -> QWidget * {
            const QModelIndex cell = shown->index(0, column);
            if (!grid.view()->indexWidget(cell)) {
                grid.view()->setCurrentIndex(cell);
                grid.view()->edit(cell);
            }
            return grid.view()->indexWidget(cell);
        };

        auto *money = qobject_cast<QLineEdit *>(editCell(1));
        QVERIFY(money);
        QCOMPARE(money->objectName(), QStringLiteral("moneyCellEditor"));
        // The editor shows the amount without padded zeros: raw 255000 appears as 25.5.
        QCOMPARE(money->text(), QStringLiteral("25.5"));
        money->selectAll();
        QTest::keyClicks(money, QStringLiteral("12a"));
        // Return with text that is not a number is refused. The editor gets marked and a tooltip,
        // and the stored amount stays 255000.
        QTest::keyClick(money, Qt::Key_Return);
        QVERIFY(InputHint::isMarked(money));
        QCOMPARE(money->toolTip(), InputHint::notANumber());
        QCOMPARE(model.item(0, 1)->data(Qt::EditRole), QVariant(255000LL));
        money->selectAll();
        // Group separators are accepted; 1234.5 is stored as raw 12345000.
        QTest::keyClicks(money, QStringLiteral("1,234.5"));
        QTest::keyClick(money, Qt::Key_Tab);
        QCOMPARE(model.item(0, 1)->data(Qt::EditRole), QVariant(12345000LL));

        auto *date = qobject_cast<QDateEdit *>(editCell(2));
        QVERIFY(date);
        date->setDate(QDate(2024, 4, 1));
        QTest::keyClick(date, Qt::Key_Tab);
        // Only the date part changes; the time 08:30:00 from the stored text is kept.
        QCOMPARE(model.item(0, 2)->data(Qt::EditRole).toString(), QStringLiteral("2024-04-01 08:30:00"));

        auto *memo = qobject_cast<QPlainTextEdit *>(editCell(3));
        QVERIFY(memo);
        memo->setPlainText(QStringLiteral("第一行\n第二行"));
        QTest::keyClick(memo, Qt::Key_Tab);
        // The memo editor is multi-line, and Tab must commit it rather than insert a tab
        // character.
        QCOMPARE(model.item(0, 3)->data(Qt::EditRole).toString(), QStringLiteral("第一行\n第二行"));

        // A check column stores 1 as a 64-bit integer when checked, and shows that value back as
        // `Checked`.
        QVERIFY(shown->setData(shown->index(0, 4), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.item(0, 4)->data(Qt::EditRole), QVariant(1LL));
        QCOMPARE(shown->index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // Leaving a money cell with text that is no number keeps the old amount and says why.
    void moneyCellRefusesOnFocusLoss()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        grid.setColumns(ledgerColumns());
        grid.setModel(model);
        grid.setEditable(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const QModelIndex cell = grid.view()->model()->index(0, 2);
        grid.view()->setCurrentIndex(cell);
        grid.view()->edit(cell);
        auto *money = grid.view()->findChild<QLineEdit *>(QStringLiteral("moneyCellEditor"));
        QVERIFY(money);
        money->setText(QStringLiteral("五十"));
        // Moving the current cell closes the editor, which commits it. The text is refused, so the
        // old raw 50000000 stays.
        grid.view()->setCurrentIndex(grid.view()->model()->index(1, 0));
        QCOMPARE(model->item(0, 2)->data(Qt::EditRole), QVariant(50000000LL));
        // With the editor gone, the explanation appears as a note on the grid.
        QLabel *note = InputHint::note(&grid);
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), InputHint::notANumber());
        // The refused edit leaves the sum unchanged.
        QCOMPARE(grid.sum(QStringLiteral("OccurBal")), Money::fromRaw(50745000));
    }

    // Tab walks the cells of an editable grid and leaves it past its last cell (Shift+Tab
    // before its first) instead of wrapping round; a read-only grid is left at once, and
    // Ctrl+Tab always leaves.
    void tabLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        // Modifiers are kept as ints to fit the test data columns.
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("next cell") << true << 0 << 0 << int(Qt::Key_Tab) << none << "0,1";
        QTest::newRow("next row") << true << 0 << 3 << int(Qt::Key_Tab) << none << "1,0";
        // 2,3 is the last cell of the three-row, four-column ledger.
        QTest::newRow("last cell leaves") << true << 2 << 3 << int(Qt::Key_Tab) << none << "after";
        // Backtab from the first column goes to the last column of the row above.
        QTest::newRow("back a row") << true << 1 << 0 << int(Qt::Key_Backtab) << shift << "0,3";
        QTest::newRow("first cell leaves backwards") << true << 0 << 0 << int(Qt::Key_Backtab) << shift << "before";
        QTest::newRow("ctrl+tab leaves") << true << 1 << 1 << int(Qt::Key_Tab) << ctrl << "after";
        QTest::newRow("ctrl+shift+tab leaves") << true << 1 << 1 << int(Qt::Key_Backtab) << (ctrl | shift) << "before";
        // A read-only grid does not walk cells at all; Tab leaves it from any cell.
        QTest::newRow("read-only: tab leaves") << false << 0 << 0 << int(Qt::Key_Tab) << none << "after";
        QTest::newRow("read-only: shift+tab leaves") << false << 1 << 0 << int(Qt::Key_Backtab) << shift << "before";
        QTest::newRow("read-only: ctrl+tab leaves") << false << 1 << 0 << int(Qt::Key_Tab) << ctrl << "after";
    }
    void tabLeavesTheGrid()
    {
        QFETCH(bool, editable);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        TabbedWindow w(ledgerModel(this));
        w.grid->setEditable(editable);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Focus goes to the grid before the current cell is set, so the key reaches the inner
        // view.
        w.grid->setFocus();
        w.grid->view()->setCurrentIndex(w.grid->view()->model()->index(row, column));
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.focus(), focus);
    }

    // Leaving from inside a cell editor keeps what was typed.
    void tabFromAnEditorCommitsAndLeaves_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("tab on the last row") << 2 << int(Qt::NoModifier);
        QTest::newRow("ctrl+tab on the first row") << 0 << int(Qt::ControlModifier);
    }
    void tabFromAnEditorCommitsAndLeaves()
    {
        QFETCH(int, row);
        QFETCH(int, modifiers);
        QStandardItemModel *model = ledgerModel(this);
        TabbedWindow w(model);
        // With the memo hidden, column 2 becomes the last visible column, so Tab from the editor
        // on the last row has no next cell.
        w.grid->setColumnVisible(QStringLiteral("MyMemo"), false);
        w.grid->setEditable(true);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.grid->setFocus();
        const QModelIndex cell = w.grid->view()->model()->index(row, 2);
        w.grid->view()->setCurrentIndex(cell);
        // F2 opens the editor, and the editor takes focus, so the next presses go to it.
        press(Qt::Key_F2);
        auto *money = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(money);
        money->selectAll();
        QTest::keyClicks(money, QStringLiteral("8.5"));
        press(Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.focus(), QStringLiteral("after"));
        // The typed 8.5 is committed before focus leaves: raw 85000.
        QCOMPARE(model->item(row, 2)->data(Qt::EditRole), QVariant(85000LL));
    }

    // With a fill column the others take the width of their content and that one the rest,
    // so a narrow grid shows every column without a scroll bar.
    void fillColumnTakesTheRest()
    {
        DataGrid grid;
        QList<GridColumn> columns = ledgerColumns();
        for (GridColumn &c : columns)
            c.width = 200;
        grid.setColumns(columns);
        grid.setModel(ledgerModel(this));
        grid.setFillColumn(QStringLiteral("BatchName"));
        grid.resize(420, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.view()->horizontalHeader();
        int total = 0;
        for (int c = 0; c < 4; ++c) {
            total += header->sectionSize(c);
            if (c != 0)
                QVERIFY2(header->sectionSize(c) < 200, qPrintable(QString::number(c)));
        }
        // The widths add up to exactly the viewport width: the fill column takes whatever remains.
        QCOMPARE(total, grid.view()->viewport()->width());
        QVERIFY(!grid.findChild<QScrollBar *>(QStringLiteral("gridScrollBar"))->isVisible());
    }

    // A column sized to its cells still shows its sum whole, though the sum is longer
    // and drawn in bold.
    void sizedColumnShowsItsSum()
    {
        QStandardItemModel *model = ledgerModel(this);
        // These two amounts make a sum wider than any cell. The total is raw 1100050745000, shown
        // as 110,005,074.50.
        model->appendRow(itemRow({QStringLiteral("年终奖"), 1, 600000000000LL, QString()}));
        model->appendRow(itemRow({QStringLiteral("房款"), 1, 500000000000LL, QString()}));
        DataGrid grid;
        grid.setColumns(ledgerColumns());
        grid.setModel(model);
        grid.setFillColumn(QStringLiteral("BatchName"));
        grid.resize(600, 240);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QString sum = grid.footerText(QStringLiteral("OccurBal"));
        QCOMPARE(sum, QStringLiteral("110,005,074.50"));
        QFont bold = grid.font();
        bold.setBold(true);
        const int column = grid.columnIndex(QStringLiteral("OccurBal"));
        // The comparison is against a bold font, because the footer draws the sum in bold, which
        // is wider.
        QVERIFY(grid.view()->columnWidth(column) > QFontMetrics(bold).horizontalAdvance(sum));
    }

    void singleAndMultiSelection()
    {
        QStandardItemModel *model = ledgerModel(this);
        DataGrid grid;
        grid.setColumns(ledgerColumns());
        grid.setModel(model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTableView *view = grid.view();
        auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
            const QRect r = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, r.center());
        };
        clickRow(0, Qt::NoModifier);
        // Without multi-select, Ctrl-click does not add to the selection; it moves it to row 2
        // alone.
        clickRow(2, Qt::ControlModifier);
        QCOMPARE(grid.selectedRows(), QList<int>({2}));
        QCOMPARE(grid.currentRow(), 2);

        grid.setMultiSelect(true);
        clickRow(0, Qt::NoModifier);
        // Shift-click selects the range from the last click, rows 0 to 2.
        clickRow(2, Qt::ShiftModifier);
        QCOMPARE(grid.selectedRows(), QList<int>({0, 1, 2}));
        // Ctrl-click on a selected row removes that row from the selection.
        clickRow(1, Qt::ControlModifier);
        QCOMPARE(grid.selectedRows(), QList<int>({0, 2}));

        // A real double click: the press comes first, then the double-click event.
        QSignalSpy activated(&grid, &DataGrid::rowActivated);
        const QRect r = view->visualRect(view->model()->index(1, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        // `rowActivated` must fire once for this press-then-double-click sequence, with the row
        // index as its argument.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
    }

    // A re-read goes back to the same row number, clamped to the rows there are, and tells
    // listeners each time, as the detail pane of a list needs.
    void rowPositionSurvivesReread_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("requery");
        QTest::addColumn<int>("after");
        QTest::newRow("same rows") << 4 << "select * from tFinaBatch order by ID" << 4;
        // Row 400 is past the rows `QSqlQueryModel` fetches first, so the grid must fetch more to
        // reach it again.
        QTest::newRow("beyond the first fetch") << 400 << "select * from tFinaBatch order by ID desc" << 400;
        // Three rows remain, so row 9 is clamped to the last one, index 2.
        QTest::newRow("fewer rows") << 9 << "select * from tFinaBatch where ID <= 3" << 2;
        // With no rows, the current row becomes -1.
        QTest::newRow("empty") << 9 << "select * from tFinaBatch where 1=2" << -1;
    }
    void rowPositionSurvivesReread()
    {
        QFETCH(int, before);
        QFETCH(QString, requery);
        QFETCH(int, after);
        QSqlDatabase db = memoryBook(500);
        QSqlQueryModel model;
        DataGrid grid;
        grid.setColumns({GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName"))});
        // The spy is connected before `setModel`, so it catches the signal from the first query.
        QSignalSpy rows(&grid, &DataGrid::currentRowChanged);
        grid.setModel(&model);
        model.setQuery(QStringLiteral("select * from tFinaBatch order by ID"), db);
        QCOMPARE(grid.currentRow(), 0);
        // `takeLast` removes that entry, so the checks below see only the signals that follow.
        QCOMPARE(rows.takeLast().at(0).toInt(), 0);

        grid.setCurrentRow(before);
        QCOMPARE(grid.currentRow(), before);
        rows.clear();
        model.setQuery(requery, db);
        QCOMPARE(grid.currentRow(), after);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.last().at(0).toInt(), after);
    }

    void rowPositionResetsWhenNotKept()
    {
        QSqlDatabase db = memoryBook(20);
        QSqlQueryModel model;
        DataGrid grid;
        grid.setColumns({GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName"))});
        grid.setModel(&model);
        grid.setKeepRowOnReset(false);
        model.setQuery(QStringLiteral("select * from tFinaBatch"), db);
        grid.setCurrentRow(7);
        // `currentValue` reads fields by name, even ones without a column. Row 7 is expected to
        // hold ID 8.
        QCOMPARE(grid.currentValue(QStringLiteral("ID")).toInt(), 8);
        model.setQuery(QStringLiteral("select * from tFinaBatch"), db);
        // With keeping turned off, a re-read returns to the first row instead of row 7.
        QCOMPARE(grid.currentRow(), 0);
    }

    // Enter in a cell editor hands its text to the grid a moment later; a page that moves
    // the current cell (or reads its rows again) at once closes the editor first. The late
    // hand-over of that closed editor is dropped: the text is taken once, and nothing is
    // committed to the grid for an editor it no longer has.
    void enterThenAMoveCommitsOnce_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("current cell moved") << false;
        QTest::newRow("rows read again") << true;
    }
    void enterThenAMoveCommitsOnce()
    {
        QFETCH(bool, reload);
        // Fails the test if Qt warns that an editor is handed to a view it no longer belongs to;
        // that warning is the sign of a late commit.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        auto *model = ledgerModel(this);
        TabbedWindow w(model);
        w.grid->setEditable(true);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QTableView *view = w.grid->view();
        const QModelIndex cell = view->model()->index(0, 0);
        view->setFocus();
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("bonus"));
        // Return queues the commit instead of making it at once; the move or reset below happens
        // before it is processed.
        QTest::keyClick(editor, Qt::Key_Return);
        if (reload) {
            // Stands for a page writing its own value and reading rows again; `reset` closes the
            // editor.
            model->setItem(0, 0, new QStandardItem(QStringLiteral("工资")));
            view->reset();
        } else {
            view->setCurrentIndex(view->model()->index(1, 0));
        }
        // Lets the queued hand-over run. It must be dropped for an editor that is already closed.
        QCoreApplication::processEvents();
        QVERIFY(!view->indexWidget(cell));
        // After a move, "bonus" was committed once when the editor closed. After a reload, the
        // page's value must not be overwritten by the late commit.
        QCOMPARE(model->index(0, 0).data().toString(), reload ? QStringLiteral("工资") : QStringLiteral("bonus"));
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
