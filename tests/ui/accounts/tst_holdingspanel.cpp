/*
 * Checks the holdings panel shown under investment accounts: its grid of held stocks, how it
 * follows stock trades, in-place editing of a holding, and deleting one. The Book fixture saves a
 * cash account and an investment account, installs all features and logs in. trade() then posts
 * one-line StockTradeEntry batches and returns the newest BatchNo. Grid contents are compared as
 * rows of display texts joined with '|', stored values are read back from dStockInfo by id through
 * stored(), and cell edits go through type().
 */
#include "../FeatureFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/entry/StockTradeEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/Holdings.h"
#include "ui/accounts/HoldingsPanel.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/ledger/TransfersFeature.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/InputHint.h"
#include "TestValues.h"

#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace lumeno;
using lumeno::ui::HoldingsPanel;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

// A logged-in window with every feature installed over a book with a wallet and an
// investment account.
struct Book : test::FeatureFixture {
    // Holds the id that Accounts::Save returned for the investment account; it stays 0 until
    // openAll runs.
    int invest = 0;

    TfrmMain &openAll()
    {
        // Both accounts are in the book before start(), so the window's first read already finds
        // them.
        book.dm().LoadDictionaries();
        Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("800"), QString()}, Money());
        invest = Accounts::Save(book.dm(),
                                {0, AccountType::Investment, QStringLiteral("股票户"), m("50000"), QString()}, Money());
        start();
        // Features are installed after start() has created the window and before logIn().
        app::InstallFeatures(*window, book.dm());
        logIn();
        deliver();
        return *window;
    }
    // The panel is reached through the window's TransfersFeature, while the accounts page only
    // supplies stockPanelPlace to hold it.
    HoldingsPanel *panel() const { return ui::TransfersFeature::of(*window)->holdingsPanel(); }
    ui::DataGrid *grid() const { return panel()->grid(); }
    QWidget *place() const { return accounts()->stockPanelPlace(); }
    int trade(BusinessKind kind, const char *code, qint64 quantity, const char *price)
    {
        StockTradeEntry e(book.dm());
        e.OpenNew(kind);
        e.SetLineCode(0, QString::fromLatin1(code));
        e.SetLineQuantity(0, quantity);
        e.SetLinePrice(0, m(price));
        e.Post(0);
        deliver();
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
    QStringList shownRows() const
    {
        QStringList rows;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->columns().size(); ++c)
                cells << grid()->displayText(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    void click(const QString &buttonName)
    {
        window->actions().UpdateEnabled();
        auto *button = window->findChild<QToolButton *>(buttonName);
        // QVERIFY2 returns from this helper only, so a disabled button ends the helper but not the
        // calling test.
        QVERIFY2(button && button->isEnabled(), qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QModelIndex cell(int row, const QString &field) const
    {
        // The field name is turned into a column through columnIndex, so callers never hard-code
        // column positions.
        return grid()->view()->model()->index(row, grid()->columnIndex(field));
    }
    // Types into a cell (its editor opened as a key press would) and presses Enter.
    void type(int row, const QString &field, const QString &text)
    {
        QTableView *view = grid()->view();
        // An editor already open on the cell is reused; otherwise the cell is made current and
        // edit() opens one.
        if (!view->indexWidget(cell(row, field))) {
            view->setCurrentIndex(cell(row, field));
            view->edit(cell(row, field));
        }
        // The editor must be a QLineEdit, otherwise the check fails and names the field.
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell(row, field)));
        QVERIFY2(editor, qPrintable(field));
        editor->selectAll();
        editor->insert(text);
        // Return commits the text through the grid, and deliver() follows so the effects are in
        // place before the caller checks.
        QTest::keyClick(editor, Qt::Key_Return);
        deliver();
    }
    Holding stored(int id) const
    {
        QSqlQuery q = sql::exec(
            book.db(), QStringLiteral("select StockNo, StockName, CurNum, Cost from dStockInfo where ID=?"), {id});
        // A missing row gives a default Holding, whose id the delete test expects to be 0.
        if (!q.next())
            return {};
        return {id, q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(),
                Money::fromVariant(q.value(3))};
    }
};

} // namespace

class TestHoldingsPanel : public QObject
{
    Q_OBJECT
private slots:
    // The panel comes with the investment accounts only, lists the stocks with shares and
    // follows the trades, also a trade deleted from the list.
    void showsHeldStocksWithInvestmentAccounts()
    {
        Book f;
        f.openAll();
        // Selling all 100 shares of 000001 before the page opens leaves it at zero, so only 600000
        // is listed.
        f.trade(StockTradeEntry::Purchase, "600000", 1000, "10");
        f.trade(StockTradeEntry::Purchase, "000001", 100, "20");
        f.trade(StockTradeEntry::Sale, "000001", 100, "21");

        // On the cash page the holdings place is hidden and both holding actions are off.
        f.run(QStringLiteral("FinaTypeMoneyAction"));
        QVERIFY(!f.place()->isVisible());
        QVERIFY(!f.enabled(QStringLiteral("StockInfoAddAction")));
        QVERIFY(!f.enabled(QStringLiteral("StockInfoDelAction")));

        f.run(QStringLiteral("FinaTypeStockAction"));
        QVERIFY(f.place()->isVisible());
        QVERIFY(f.panel()->isVisible());
        QCOMPARE(f.shownRows(), QStringList{QStringLiteral("600000|浦发银行|1,000|10.00")});
        QVERIFY(f.enabled(QStringLiteral("StockInfoAddAction")));
        QVERIFY(f.enabled(QStringLiteral("StockInfoDelAction")));

        f.trade(StockTradeEntry::Purchase, "000001", 300, "12.5");
        QCOMPARE(f.shownRows(), (QStringList{QStringLiteral("600000|浦发银行|1,000|10.00"),
                                             QStringLiteral("000001|平安银行|300|12.50")}));
        const int sale = f.trade(StockTradeEntry::Sale, "600000", 400, "11");
        f.trade(StockTradeEntry::Sale, "000001", 300, "13");
        // 000001 is sold out and drops off the list; 9.3333 matches (1000 × 10 − 400 × 11) / 600 =
        // 5600 / 600.
        QCOMPARE(f.shownRows(), QStringList{QStringLiteral("600000|浦发银行|600|9.3333")});

        // deleted with restore on 记账, shown again on the way back
        f.clickTab(TfrmMain::LedgerIndex);
        ui::LedgerPage *ledger = ui::LedgerFeature::of(*f.window)->page();
        ui::LedgerFeature::of(*f.window)->refresh();
        // Finds the ledger row of the kept sale and selects it before deleting.
        for (int i = 0; i < ledger->rows().size(); ++i)
            if (ledger->rows()[i].batchNo == sale)
                ledger->setCurrentRow(i);
        QCOMPARE(ledger->current()->batchNo, sale);
        f.prompter.answers = {true};
        // Answering yes deletes the sale and restores its holding, so 1,000 at 10.00 appears again
        // on the accounts tab.
        f.run(QStringLiteral("FinaLogDelBackAction"));
        f.clickTab(TfrmMain::AccountsIndex);
        QCOMPARE(f.shownRows(), QStringList{QStringLiteral("600000|浦发银行|1,000|10.00")});
    }

    // "增加" puts a new holding into edit; the four values are changed in place, a code held
    // already is refused, and "删除" asks first.
    void addEditInPlaceAndDelete()
    {
        Book f;
        f.openAll();
        f.trade(StockTradeEntry::Purchase, "600000", 1000, "10");
        f.run(QStringLiteral("FinaTypeStockAction"));

        // Add appends an empty row, selects it and opens the StockNo editor; the holding is
        // already stored with quantity 0.
        f.click(QStringLiteral("StockInfoAddActionButton"));
        QCOMPARE(f.panel()->rowCount(), 2);
        QCOMPARE(f.grid()->currentRow(), 1);
        QVERIFY(f.grid()->view()->indexWidget(f.cell(1, QStringLiteral("StockNo"))));
        const int id = f.panel()->holdings().last().id;
        QCOMPARE(f.stored(id).quantity, 0);

        // A code that is already held is refused with a prompt; clearing the current index ends
        // editing, and the stored code stays empty.
        f.type(1, QStringLiteral("StockNo"), QStringLiteral("600000"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("股票代码[600000]已经登记过了!"));
        f.grid()->view()->setCurrentIndex(QModelIndex());
        QCOMPARE(f.stored(id).stockNo, QString());

        // Spaces around the code are trimmed before it is stored, as the check below shows.
        f.type(1, QStringLiteral("StockNo"), QStringLiteral(" 000002 "));
        f.type(1, QStringLiteral("StockName"), QStringLiteral("万科A"));
        f.type(1, QStringLiteral("CurNum"), QStringLiteral("300"));
        f.type(1, QStringLiteral("Cost"), QStringLiteral("8.5"));
        // A fractional quantity is refused: the editor stays open and marked, and 300 remains
        // stored.
        f.type(1, QStringLiteral("CurNum"), QStringLiteral("3.5"));
        QVERIFY(ui::InputHint::isMarked(f.grid()->view()->indexWidget(f.cell(1, QStringLiteral("CurNum")))));
        f.grid()->view()->setCurrentIndex(QModelIndex());
        const Holding h = f.stored(id);
        QCOMPARE(h.stockNo, QStringLiteral("000002"));
        QCOMPARE(h.stockName, QStringLiteral("万科A"));
        QCOMPARE(h.quantity, 300);
        QCOMPARE(h.cost, m("8.5"));
        QCOMPARE(f.shownRows().last(), QStringLiteral("000002|万科A|300|8.50"));
        // trades move the hand-made holding like any other
        f.trade(StockTradeEntry::Purchase, "000002", 100, "10.5");
        // 300 at 8.5 plus 100 at 10.5 gives 400 shares at (2550 + 1050) / 400 = 9.
        QCOMPARE(f.stored(id).quantity, 400);
        QCOMPARE(f.stored(id).cost, m("9"));

        f.grid()->setCurrentRow(1);
        // The first delete is declined, so both rows stay.
        f.prompter.answers = {false};
        f.click(QStringLiteral("StockInfoDelActionButton"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您确实要删除此条记录吗?"));
        QCOMPARE(f.panel()->rowCount(), 2);
        f.prompter.answers = {true};
        f.click(QStringLiteral("StockInfoDelActionButton"));
        QCOMPARE(f.panel()->rowCount(), 1);
        QCOMPARE(f.stored(id).id, 0);
        f.prompter.answers = {true};
        // The second delete removes the 600000 row; with no rows left, delete is disabled.
        f.click(QStringLiteral("StockInfoDelActionButton"));
        QCOMPARE(f.panel()->rowCount(), 0);
        QVERIFY(!f.enabled(QStringLiteral("StockInfoDelAction")));

        // a holding added and left at nothing goes when the list is read again
        f.click(QStringLiteral("StockInfoAddActionButton"));
        QCOMPARE(f.panel()->rowCount(), 1);
        // Re-reading the list drops the empty holding from the grid, yet its dStockInfo row
        // remains, so the table still counts 1.
        f.run(QStringLiteral("FinaTypeStockAction"));
        QCOMPARE(f.panel()->rowCount(), 0);
        QCOMPARE(f.rows(QStringLiteral("dStockInfo")), 1);
    }

    // A cell edited in a book that refuses the write: the failure is shown, the cell keeps
    // what the book holds, and the panel goes on working.
    void aRefusedWriteIsReportedAndThePanelGoesOn()
    {
        Book f;
        f.openAll();
        f.trade(StockTradeEntry::Purchase, "600000", 1000, "10");
        f.run(QStringLiteral("FinaTypeStockAction"));
        const int id = f.panel()->holdings().first().id;
        // A trigger aborts every update of dStockInfo with its own message.
        f.book.exec(QStringLiteral("create trigger RefuseWrites before update on dStockInfo "
                                   "begin select raise(abort, '数据文件只读'); end"));

        // The prompt count is taken first so that exactly one new prompt can be checked.
        const qsizetype before = f.prompter.shown.size();
        f.type(0, QStringLiteral("StockName"), QStringLiteral("改名"));
        QCOMPARE(f.prompter.shown.size(), before + 1);
        QCOMPARE(f.prompter.shown.last().icon, Prompter::Icon::Critical);
        QVERIFY2(f.prompter.lastText().contains(QStringLiteral("数据文件只读")), qPrintable(f.prompter.lastText()));
        f.grid()->view()->setCurrentIndex(QModelIndex());
        // Once the cell is left, the grid shows the stored name again.
        QCOMPARE(f.shownRows(), QStringList{QStringLiteral("600000|浦发银行|1,000|10.00")});
        QCOMPARE(f.stored(id).stockName, QStringLiteral("浦发银行"));

        // With the trigger dropped, the same edit goes through, showing the panel still works.
        f.book.exec(QStringLiteral("drop trigger RefuseWrites"));
        f.type(0, QStringLiteral("StockName"), QStringLiteral("浦发"));
        f.grid()->view()->setCurrentIndex(QModelIndex());
        QCOMPARE(f.stored(id).stockName, QStringLiteral("浦发"));
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHoldingsPanel)
#include "tst_holdingspanel.moc"
