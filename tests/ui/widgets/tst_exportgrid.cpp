// What an export takes from a grid: the visible columns in their shown order with
// their display texts and footer, the marked rows or all of them (also rows a lazy
// model has not read yet), and the whole operation from the save dialog to the file.

#include "TestSupport.h"

#include "core/reports/GridExport.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/GridModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lumeno;
using namespace lumeno::ui;

namespace {

// Four people with an amount, a share and a note nobody should see.
struct Grid {
    // Declared before the grid, and members are destroyed in reverse order, so the grid goes first
    // and is never left holding a deleted model.
    QStandardItemModel model;
    DataGrid grid;
    Grid()
    {
        model.setHorizontalHeaderLabels(
            {QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Secret"), QStringLiteral("Share")});
        // Amounts are counts of 1/10000 (12345000 is 1234.5) and shares are whole percents; the
        // blank amount and the blank share test how empty cells are exported and summed.
        const QList<QVariantList> rows = {{QStringLiteral("张三"), qlonglong(12345000), QStringLiteral("x"), 25},
                                          {QStringLiteral("李四"), qlonglong(-5000), QStringLiteral("y"), 50},
                                          {QStringLiteral("王五"), QVariant(), QStringLiteral("z"), 12.6},
                                          {QStringLiteral("赵六"), qlonglong(1), QStringLiteral("w"), QVariant()}};
        for (const QVariantList &r : rows) {
            QList<QStandardItem *> items;
            for (const QVariant &v : r) {
                auto *item = new QStandardItem;
                // QStandardItem answers DisplayRole from the same EditRole value, so texts like
                // "1,234.50" checked below come from the grid's column formats, not from the item.
                item->setData(v, Qt::EditRole);
                items << item;
            }
            model.appendRow(items);
        }
        // Columns bind to the model's header labels; the third is hidden and must never reach an
        // export, and only the amount column is summed into the footer.
        grid.setColumns({GridColumn(QStringLiteral("姓名"), QStringLiteral("Name")),
                         GridColumn(QStringLiteral("金额"), QStringLiteral("Amount"), GridFormat::Money).summed(),
                         GridColumn(QStringLiteral("秘密"), QStringLiteral("Secret")).hidden(),
                         GridColumn(QStringLiteral("比例"), QStringLiteral("Share"), GridFormat::Percent)});
        grid.setModel(&model);
    }
    // Turns multi-select on first, then clears earlier marks and marks whole rows through the
    // view's selection model.
    void mark(const QList<int> &rows)
    {
        grid.setMultiSelect(true);
        QItemSelectionModel *sel = grid.view()->selectionModel();
        sel->clearSelection();
        for (const int r : rows)
            sel->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Captions in table order, used to compare the column order of an export.
QStringList captions(const ExportTable &t)
{
    QStringList c;
    for (const ExportColumn &col : t.columns)
        c << col.caption;
    return c;
}

} // namespace

class TestExportGrid : public QObject
{
    Q_OBJECT
private slots:
    void tableAsShown()
    {
        Grid g;
        // With nothing marked, RowsToExport gives every row index.
        ExportTable t = *ExportTableOf(g.grid, QStringLiteral("名单"), RowsToExport(g.grid));
        QCOMPARE(t.title, QStringLiteral("名单"));
        QCOMPARE(captions(t), (QStringList{QStringLiteral("姓名"), QStringLiteral("金额"), QStringLiteral("比例")}));
        QCOMPARE(t.columns[0].numberFormat, QString());
        // Two decimals always, and up to two more only when present, so 0.0001 keeps all four
        // places.
        QCOMPARE(t.columns[1].numberFormat, QStringLiteral("#,##0.00##"));
        QCOMPARE(t.columns[2].numberFormat, QStringLiteral("0%"));
        // Traced: 12345000/10000 = 1234.5 gives "1,234.50", -5000 gives "-0.50", a share of 12.6
        // rounds to "13%", and empty cells give empty strings.
        QCOMPARE(t.rows,
                 (QList<QStringList>{{QStringLiteral("张三"), QStringLiteral("1,234.50"), QStringLiteral("25%")},
                                     {QStringLiteral("李四"), QStringLiteral("-0.50"), QStringLiteral("50%")},
                                     {QStringLiteral("王五"), QString(), QStringLiteral("13%")},
                                     {QStringLiteral("赵六"), QStringLiteral("0.0001"), QString()}}));
        // The footer sums the four amounts, skipping the empty one: 12345000 - 5000 + 1 =
        // 12340001, shown as "1,234.0001"; the unsummed columns get empty texts.
        QCOMPARE(t.footers, (QList<QStringList>{{QString(), QStringLiteral("1,234.0001"), QString()}}));

        // Columns as the user arranged them; no footer when the grid hides it.
        g.grid.view()->horizontalHeader()->moveSection(3, 0);
        g.grid.setFooterVisible(false);
        // The row list is passed directly, so only row 1 (李四) is exported, in the rearranged
        // column order.
        t = *ExportTableOf(g.grid, QString(), {1});
        QCOMPARE(captions(t), (QStringList{QStringLiteral("比例"), QStringLiteral("姓名"), QStringLiteral("金额")}));
        QCOMPARE(t.rows,
                 (QList<QStringList>{{QStringLiteral("50%"), QStringLiteral("李四"), QStringLiteral("-0.50")}}));
        QVERIFY(t.footers.isEmpty());
    }

    // When multi is false, "marked" holds the cursor row only; the expected results are ascending
    // row indexes.
    void rowsToExport_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QList<int>>("exported");
        QTest::newRow("the cursor of a single-row grid is no choice")
            << false << QList<int>{2} << QList<int>{0, 1, 2, 3};
        QTest::newRow("nothing marked") << true << QList<int>{} << QList<int>{0, 1, 2, 3};
        QTest::newRow("one row marked is the cursor") << true << QList<int>{1} << QList<int>{0, 1, 2, 3};
        // Marking 3 and then 1 still exports 1, 3: rows follow model order, not the order they
        // were marked in.
        QTest::newRow("two rows marked") << true << QList<int>{3, 1} << QList<int>{1, 3};
    }
    void rowsToExport()
    {
        QFETCH(bool, multi);
        QFETCH(QList<int>, marked);
        QFETCH(QList<int>, exported);
        Grid g;
        if (multi)
            g.mark(marked);
        else
            g.grid.setCurrentRow(marked.first());
        QCOMPARE(RowsToExport(g.grid), exported);
    }

    // The check that the model can still fetch more proves QSqlQueryModel had not read all 700
    // rows when the export began, so the export has to fetch the rest itself.
    void lazyModelExportsEveryRecord()
    {
        // A named connection keeps this database apart from the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lazy"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t(Name text)")));
        // The 700 inserts are committed together as one transaction.
        db.transaction();
        q.prepare(QStringLiteral("insert into t values(?)"));
        for (int i = 0; i < 700; ++i) {
            q.addBindValue(QString::number(i));
            q.exec();
        }
        db.commit();
        {
            // This inner scope ends the model and its query before the connection is closed.
            QSqlQueryModel model;
            model.setQuery(QStringLiteral("select Name from t"), db);
            DataGrid grid;
            grid.setColumns({GridColumn(QStringLiteral("名"), QStringLiteral("Name"))});
            grid.setModel(&model);
            QVERIFY(model.canFetchMore());
            // 700 rows is more than the model had read when the export started.
            const ExportTable t = *ExportTableOf(grid, QString(), RowsToExport(grid));
            QCOMPARE(t.rows.size(), 700);
            QCOMPARE(t.rows.last(), QStringList{QStringLiteral("699")});
        }
        db.close();
    }

    // Only rows 0 and 2 are exported, yet the footer in the file still holds the total over all
    // four rows (1,234.0001), not the 1,234.50 of the two rows exported.
    void markedRowsToAFile()
    {
        test::RecordingPrompter prompter;
        Grid g;
        g.mark({0, 2});
        QTemporaryDir dir;
        // The name is typed without an extension; the export adds ".csv" for the delimited type.
        prompter.fileNames = {dir.filePath(QStringLiteral("report"))};
        prompter.fileTypes = {GridExport::Csv - 1};
        // The title is proposed as the file name in the save dialog.
        ExportGrid(g.grid, QStringLiteral("通讯录"));
        QCOMPARE(prompter.suggestedName, QStringLiteral("通讯录"));
        QFile f(dir.filePath(QStringLiteral("report.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Expected file: a UTF-8 byte-order mark, every field in double quotes, fields separated
        // by semicolons, each line ending in CR LF, and the footer line last with empty quoted
        // fields for the unsummed columns.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF")
                                  + QStringLiteral("\"姓名\";\"金额\";\"比例\"\r\n\"张三\";\"1,234.50\";\"25%\"\r\n"
                                                   "\"王五\";\"\";\"13%\"\r\n\"\";\"1,234.0001\";\"\"\r\n")
                                        .toUtf8());
        // No message was shown: no overwrite question and no error.
        QVERIFY(prompter.shown.isEmpty());

        // No title: the dialog proposes "未命名".
        prompter.fileNames.clear();
        ExportGrid(g.grid, QString());
        QCOMPARE(prompter.suggestedName, QStringLiteral("未命名"));
    }

    // "report" typed with the delimited format writes "report.csv": the question before
    // writing over a file is about report.csv, whether or not a file "report" exists.
    void overwriteQuestionNamesTheFileWritten()
    {
        test::RecordingPrompter prompter;
        Grid g;
        QTemporaryDir dir;
        // Writes a file into the temporary directory; a failed QVERIFY here returns only from this
        // lambda.
        const auto put = [&dir](const char *name, const QByteArray &bytes) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // Gives an empty array when the file cannot be opened, so a missing file compares as
        // empty.
        const auto bytes = [&dir](const char *name) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // A file named exactly as typed, with no extension, which the export must neither ask
        // about nor touch.
        put("report", "not a table");

        // Only "report" exists: nothing to ask, report.csv is written, "report" left alone.
        prompter.fileNames = {dir.filePath(QStringLiteral("report"))};
        prompter.fileTypes = {GridExport::Csv - 1};
        ExportGrid(g.grid, QStringLiteral("通讯录"));
        QVERIFY(prompter.shown.isEmpty());
        QVERIFY(bytes("report.csv").contains("姓名"));
        QCOMPARE(bytes("report"), QByteArray("not a table"));

        // report.csv exists: asked about it; "no" goes back to the dialog, which proposes
        // the name typed, and cancelling there leaves the file as it was.
        put("report.csv", "keep me");
        prompter.fileNames = {dir.filePath(QStringLiteral("report"))};
        prompter.fileTypes = {GridExport::Csv - 1};
        // The single queued answer declines the overwrite question.
        prompter.answers = {false};
        ExportGrid(g.grid, QStringLiteral("通讯录"));
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].caption, QStringLiteral("询问"));
        QCOMPARE(prompter.shown[0].text, QStringLiteral("report.csv 已存在。\n要替换它吗?"));
        // After "no", the dialog opens again and proposes the full typed path.
        QCOMPARE(prompter.suggestedName, dir.filePath(QStringLiteral("report")));
        QCOMPARE(bytes("report.csv"), QByteArray("keep me"));

        // "yes" writes over it.
        prompter.shown.clear();
        prompter.fileNames = {dir.filePath(QStringLiteral("report"))};
        prompter.fileTypes = {GridExport::Csv - 1};
        prompter.answers = {true};
        ExportGrid(g.grid, QStringLiteral("通讯录"));
        // Exactly one question again, this time answered yes.
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY(bytes("report.csv").contains("姓名"));
        QCOMPARE(bytes("report"), QByteArray("not a table"));
    }

    // A long export shows its progress; "取消" stops it and no file is left.
    void stoppingALongExport()
    {
        test::RecordingPrompter prompter;
        // 500 rows more than ExportProgressThreshold, so the export runs long enough to show its
        // progress dialog.
        QStandardItemModel model(ExportProgressThreshold + 500, 1);
        model.setHorizontalHeaderLabels({QStringLiteral("Name")});
        for (int r = 0; r < model.rowCount(); ++r)
            model.setData(model.index(r, 0), QString::number(r));
        DataGrid grid;
        grid.setColumns({GridColumn(QStringLiteral("名"), QStringLiteral("Name"))});
        grid.setModel(&model);
        QTemporaryDir dir;

        bool sawProgress = false;
        // A zero-delay timer runs only once the export lets the event loop run, that is, while the
        // progress dialog is up; it then cancels every progress dialog it finds. It is armed once,
        // so the second export below is left to finish.
        QTimer::singleShot(0, [&sawProgress] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w)) {
                    sawProgress = true;
                    progress->cancel();
                }
        });
        prompter.fileNames = {dir.filePath(QStringLiteral("long"))};
        // The timer above cancels the export from inside this call.
        ExportGrid(grid, QStringLiteral("长"));
        QVERIFY(sawProgress);
        // Hidden files are listed too, so a cancelled export must leave no partial or temporary
        // file behind.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(prompter.shown.isEmpty());

        // Left alone it writes every row.
        prompter.fileNames = {dir.filePath(QStringLiteral("long"))};
        prompter.fileTypes = {GridExport::Txt - 1};
        ExportGrid(grid, QStringLiteral("长"));
        QFile f(dir.filePath(QStringLiteral("long.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One header line plus one line per row, each ending in CR LF; no column is summed, so
        // there is no footer line.
        QCOMPARE(f.readAll().count("\r\n"), model.rowCount() + 1);
    }
};

QTEST_MAIN(TestExportGrid)
#include "tst_exportgrid.moc"
