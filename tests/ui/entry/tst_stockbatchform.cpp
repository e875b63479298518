/*
 * Drives the stock purchase and sale dialog end to end: each test builds a fresh book through the
 * Book fixture, opens a logged-in window on the ledger page, and acts on the dialog as a user
 * would, by typing into grid cells, clicking buttons and running menu actions by name. The fixture
 * also writes trades directly through StockTradeEntry, so that the list, holdings and balances
 * already hold data before the dialog is opened. Results are checked on three levels: the widgets
 * (grid text, footers, total label, editor marks), the entry's lines, and the database rows for
 * accounts, batches and holdings. The prompter fixture records the messages shown and supplies
 * scripted answers, so each test that deletes sets its answers before running the action.
 */
#include "../FeatureFixture.h"

#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/entry/StockTradeEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/Holdings.h"
#include "ui/entry/TSpeciBusiForm.h"
#include "ui/entry/TStockBatchForm.h"
#include "ui/ledger/EntryDialogHost.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/ledger/TransfersFeature.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/InputHint.h"
#include "TestValues.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace lumeno;
using lumeno::ui::TfrmMain;
using lumeno::ui::TStockBatchForm;

namespace {

using lumeno::test::m;

// A logged-in window with every feature installed, on the 记账 page, over a book with a
// wallet and an investment account of 20000.
struct Book : test::FeatureFixture {
    // Account ids from openAll; they stay 0 until it runs, and invest stays 0 when no investment
    // account is created.
    int cash = 0, invest = 0;

    // Dictionaries are loaded and both accounts saved before start(), so the window finds them
    // when it opens. Features are installed before logging in, and the ledger tab is clicked last,
    // after pending events have been delivered.
    TfrmMain &openAll(bool withInvestment = true)
    {
        // Loads the dictionaries, which include the stock directory that later supplies names such
        // as 浦发银行 for 600000.
        book.dm().LoadDictionaries();
        cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("800"), QString()}, Money());
        if (withInvestment)
            invest = Accounts::Save(
                book.dm(), {0, AccountType::Investment, QStringLiteral("股票户"), m("20000"), QString()}, Money());
        // Starts the window only after the accounts exist, so the window sees them when it opens.
        start();
        // Installs every feature on the window, so the actions that tests run by name are in place
        // before login.
        app::InstallFeatures(*window, book.dm());
        logIn();
        // Flushes pending events, so that clicking the tab acts on a fully set up window.
        deliver();
        clickTab(TfrmMain::LedgerIndex);
        return *window;
    }
    // Each test reaches the dialog through the transfers feature, and the same form object is
    // reused between openings.
    TStockBatchForm *dialog() const { return ui::TransfersFeature::of(*window)->stockForm(); }
    ui::DataGrid *lines() const { return dialog()->linesGrid(); }
    ui::LedgerPage *ledger() const { return ui::LedgerFeature::of(*window)->page(); }
    Money balance(int id) const
    {
        // Reads the stored current balance, not a figure computed by the dialog, so it shows what
        // was actually written.
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {id}));
    }
    // A trade written as the dialog would, for the list and the holdings.
    int trade(BusinessKind kind, const char *code, qint64 quantity, const char *price, const char *fare)
    {
        // Uses the same entry class as the dialog, posting a single line (index 0) and leaving the
        // form out of it.
        StockTradeEntry e(book.dm());
        e.OpenNew(kind);
        e.SetLineCode(0, QString::fromLatin1(code));
        e.SetLineQuantity(0, quantity);
        e.SetLinePrice(0, m(price));
        e.SetLineFare(0, m(fare));
        e.Post(0);
        deliver();
        // The largest BatchNo is taken as the number of the trade just posted, since it is read
        // right after Post and deliver.
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
    QModelIndex cell(int row, const QString &field) const
    {
        // Maps a field name to its view column, so tests never depend on the order of the columns.
        return lines()->view()->model()->index(row, lines()->columnIndex(field));
    }
    QString shown(int row, const QString &field) const
    {
        return lines()->displayText(row, lines()->columnIndex(field));
    }
    // Opens the cell's editor as a key press would.
    QWidget *editCell(int row, const QString &field) const
    {
        QTableView *view = lines()->view();
        view->setCurrentIndex(cell(row, field));
        // setCurrentIndex comes before edit so that the editor opens on the current cell, as it
        // would from the keyboard.
        view->edit(cell(row, field));
        // indexWidget returns the editor that edit() opened; it is null when the cell did not open
        // one.
        return view->indexWidget(cell(row, field));
    }
    // Types into a cell and presses Enter, as the user enters a value.
    void type(int row, const QString &field, const QString &text) const
    {
        QWidget *editor = editCell(row, field);
        // A failed check here returns from this helper only; the test records the failure and
        // stops at the next check.
        QVERIFY2(editor, qPrintable(field));
        QTest::keyClicks(editor, text);
        // Return commits the text through the grid's own editor path, which is where refused text
        // is caught and marked.
        QTest::keyClick(editor, Qt::Key_Return);
        deliver();
    }
    void confirm() const { QTest::mouseClick(dialog()->okButton(), Qt::LeftButton); }
    Holding holding(const char *code) const { return Holdings::Find(book.db(), QString::fromLatin1(code)); }
    // Every balance, running balance and holding, to compare before and after.
    QString snapshot() const
    {
        // Builds one string in three formats: account FinaID:CurBal, batch ID=CurBal, and holding
        // StockNo#CurNum@Cost, joined with ';'. Two equal snapshots mean balances, running
        // balances and holdings all match.
        return book
            .scalar(QStringLiteral("select group_concat(x, ';') from (select FinaID||':'||CurBal as x from dFinaInfo "
                                   "union all select ID||'='||CurBal from tFinaBatch "
                                   "union all select StockNo||'#'||CurNum||'@'||Cost from dStockInfo)"))
            .toString();
    }
    // Refreshes the list first, so trades posted straight through StockTradeEntry appear, then
    // selects the first row of the kind asked for. Returns false when no row has that kind.
    bool select(BusinessKind kind)
    {
        ui::LedgerFeature::of(*window)->refresh();
        const QList<LedgerRow> &rows = ledger()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind) {
                ledger()->setCurrentRow(i);
                return true;
            }
        return false;
    }
};

} // namespace

// Each slot builds its own Book, so no state passes from one test to the next.
class TestStockBatchForm : public QObject
{
    Q_OBJECT
private slots:
    void groupItemsOpenTheDialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameColumn");
        // The purchase shows the StockName column; the sale hides it, because its code cell
        // already shows the code and name together.
        QTest::newRow("买股") << "FinaLogStockBuyAction"
                              << "买 入 股 票"
                              << "买入股票" << true;
        QTest::newRow("卖股") << "FinaLogStockSaleAction"
                              << "卖 出 股 票"
                              << "卖出股票" << false;
    }
    // Each item hides the other dialogs and opens a trade with one empty line on the only
    // investment account.
    void groupItemsOpenTheDialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(bool, nameColumn);
        Book f;
        TfrmMain &w = f.openAll();
        // Opens the transfer dialog first, so the test can show that the stock action hides it and
        // replaces it in the dialog host.
        f.run(QStringLiteral("FinaLogSaveAction"));
        ui::TSpeciBusiForm *transfer = ui::TransfersFeature::of(w)->transferForm();
        QVERIFY(transfer->isVisible());

        f.run(action);
        TStockBatchForm *d = f.dialog();
        QVERIFY(!transfer->isVisible() && !transfer->isOpen());
        QVERIFY(d->isVisible());
        QCOMPARE(f.ledger()->dialogHost()->currentDialog(), d);
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(d->nameEdit()->text(), name);
        // Only one investment account exists; the wallet is a cash account and is not offered.
        QCOMPARE(d->accountBox()->count(), 1);
        QCOMPARE(d->accountBox()->currentText(), QStringLiteral("股票户"));
        QVERIFY(d->accountBox()->isEnabled());
        QCOMPARE(f.lines()->rowCount(), 1);
        QCOMPARE(f.lines()->isColumnVisible(QStringLiteral("StockName")), nameColumn);
        // Remove is enabled because the dialog opens with one empty line.
        QVERIFY(d->removeButton()->isEnabled());
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("0 元"));

        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QVERIFY(!d->isVisible() && !d->isOpen());
        // Cancel writes no detail rows.
        QCOMPARE(f.rows(QStringLiteral("tStockDetail")), 0);
    }

    // Buying 1000 of 600000 at 10 with a fee of 5, typed into the grid: the name comes from
    // the stock directory, the amount is quantity times price, the totals follow every cell.
    void purchaseThroughTheGrid()
    {
        Book f;
        f.openAll();
        f.run(QStringLiteral("FinaLogStockBuyAction"));
        TStockBatchForm *d = f.dialog();
        // The spaces around the code are trimmed before the code is stored, and the name is then
        // looked up.
        f.type(0, QStringLiteral("StockNo"), QStringLiteral(" 600000 "));
        QCOMPARE(f.shown(0, QStringLiteral("StockNo")), QStringLiteral("600000"));
        QCOMPARE(f.shown(0, QStringLiteral("StockName")), QStringLiteral("浦发银行"));
        f.type(0, QStringLiteral("OccurNum"), QStringLiteral("1000"));
        f.type(0, QStringLiteral("Price"), QStringLiteral("10"));
        // Amt is quantity times price: 1000 × 10 = 10,000.00, shown with grouping and two
        // decimals.
        QCOMPARE(f.shown(0, QStringLiteral("Amt")), QStringLiteral("10,000.00"));
        f.type(0, QStringLiteral("Fare"), QStringLiteral("5"));
        QCOMPARE(f.lines()->footerText(QStringLiteral("Amt")), QStringLiteral("10,000.00"));
        QCOMPARE(f.lines()->footerText(QStringLiteral("Fare")), QStringLiteral("5.00"));
        // The total adds the fee to the amount: 10000 + 5 = 10005.
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("10005 元"));

        // a second line of a code the directory does not know, at a price of four decimals
        QTest::mouseClick(d->addButton(), Qt::LeftButton);
        QCOMPARE(f.lines()->currentRow(), 1);
        f.type(1, QStringLiteral("StockNo"), QStringLiteral("123456"));
        QCOMPARE(f.shown(1, QStringLiteral("StockName")), QString());
        f.type(1, QStringLiteral("OccurNum"), QStringLiteral("3"));
        f.type(1, QStringLiteral("Price"), QStringLiteral("1.2345"));
        // 3 × 1.2345 = 3.7035; all four decimals of the price are kept in the amount.
        QCOMPARE(f.shown(1, QStringLiteral("Amt")), QStringLiteral("3.7035"));
        // 10005 + 3.7035 = 10008.7035; the label drops trailing zeros, unlike the grid footers.
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("10008.7035 元"));
        QTest::mouseClick(d->removeButton(), Qt::LeftButton);
        QCOMPARE(f.lines()->rowCount(), 1);
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("10005 元"));

        // confirm writes from the current line's context, so row 0 is made current again before
        // 确定.
        f.lines()->setCurrentRow(0);
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.warnings(), 0);
        // 20000 − 10005 = 9995: the fee is charged to the account together with the amount.
        QCOMPARE(f.balance(f.invest), m("9995"));
        const Holding h = f.holding("600000");
        QCOMPARE(h.quantity, 1000);
        // The holding cost is 10, the price, with the fee of 5 left out.
        QCOMPARE(h.cost, m("10"));
        QCOMPARE(h.stockName, QStringLiteral("浦发银行"));
        // The removed line of 123456 left no holding, which is shown by a zero id.
        QCOMPARE(f.holding("123456").id, 0);
        QCOMPARE(
            Money::fromVariant(f.book.scalar(QStringLiteral("select OccurBal from tFinaBatch where FinaItemType=10"))),
            m("-10005"));
        // After the write the purchase's account slot in the presets remembers the investment
        // account.
        QCOMPARE(f.book.dm().presets().accountSlot(StockTradeEntry::accountSlot(StockTradeEntry::Purchase)), f.invest);
        f.deliver();
        // deliver runs first so that the refresh inside select sees the new batch.
        QVERIFY(f.select(StockTradeEntry::Purchase));
        QCOMPARE(f.ledger()->current()->batchName, QStringLiteral("买入股票"));
    }

    // A purchase names a code the directory does not know; a code it knows keeps the
    // directory's name; a holding named by hand keeps its name through a purchase.
    void namesWhereTheDirectoryHasNone()
    {
        Book f;
        f.openAll();
        Holdings::Save(f.book.db(),
                       {Holdings::AddEmpty(f.book.db()), QStringLiteral("654321"), QStringLiteral("手填名"), 0, {}});
        f.run(QStringLiteral("FinaLogStockBuyAction"));
        TStockBatchForm *d = f.dialog();
        const QStringList codes{QStringLiteral("123456"), QStringLiteral("654321"), QStringLiteral("600000")};
        for (int row = 0; row < codes.size(); ++row) {
            if (row > 0)
                QTest::mouseClick(d->addButton(), Qt::LeftButton);
            f.type(row, QStringLiteral("StockNo"), codes[row]);
            f.type(row, QStringLiteral("OccurNum"), QStringLiteral("1"));
            f.type(row, QStringLiteral("Price"), QStringLiteral("1"));
        }
        // 123456 is in neither the directory nor the holdings, so its name cell is empty.
        QCOMPARE(f.shown(0, QStringLiteral("StockName")), QString());
        QCOMPARE(f.shown(1, QStringLiteral("StockName")), QStringLiteral("手填名"));
        // Names are typed through an input method, so they arrive as text rather than keys.
        for (const auto &[row, name] :
             {std::pair{0, QStringLiteral("自选一号")}, std::pair{2, QStringLiteral("别名")}}) {
            // setText stands in for an input method; keyClicks cannot type these characters.
            auto *editor = qobject_cast<QLineEdit *>(f.editCell(row, QStringLiteral("StockName")));
            QVERIFY(editor);
            editor->setText(name);
            QTest::keyClick(editor, Qt::Key_Return);
            f.deliver();
        }
        QCOMPARE(f.shown(0, QStringLiteral("StockName")), QStringLiteral("自选一号"));
        // Row 2 was given 别名, but a code the directory knows keeps the directory's name.
        QCOMPARE(f.shown(2, QStringLiteral("StockName")), QStringLiteral("浦发银行"));

        f.lines()->setCurrentRow(0);
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.holding("123456").stockName, QStringLiteral("自选一号"));
        QCOMPARE(f.holding("654321").stockName, QStringLiteral("手填名"));
        // The holding named by hand kept its name and went from 0 to 1 share.
        QCOMPARE(f.holding("654321").quantity, 1);
        QCOMPARE(f.holding("600000").stockName, QStringLiteral("浦发银行"));
    }

    // Taking a purchase back out of its holding follows the exact cost rule, whatever the
    // size of the numbers: (3 × cost − 10) / 2, rounded half away from zero.
    void restoreTakesTheExactCostBack()
    {
        Book f;
        f.openAll();
        // A purchase of 1 share at 10 with no fee, so that there is a batch to restore.
        f.trade(StockTradeEntry::Purchase, "600000", 1, "10", "0");
        Holding h = f.holding("600000");
        h.quantity = 3;
        // The holding is overwritten straight in the table to 3 shares at a raw cost, bypassing
        // the trade, so the restore works from these values.
        h.cost = Money::fromRaw(3002399751680331);
        Holdings::Save(f.book.db(), h);

        QVERIFY(f.select(StockTradeEntry::Purchase));
        // The scripted answer accepts the delete question.
        f.prompter.answers = {true};
        f.run(QStringLiteral("FinaLogDelBackAction"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("删除完毕!"));
        // Taking back the 1-share purchase leaves 3 − 1 = 2 shares.
        QCOMPARE(f.holding("600000").quantity, 2);
        QCOMPARE(f.holding("600000").cost, Money::fromRaw(4503599627470497));
    }

    void editorsRefuseText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::newRow("quantity not a number") << "OccurNum"
                                               << "abc" << ui::InputHint::notANumber();
        QTest::newRow("quantity not whole") << "OccurNum"
                                            << "1.5" << ui::InputHint::tooManyDecimals(0);
        QTest::newRow("price not a number") << "Price"
                                            << "1O" << ui::InputHint::notANumber();
        // Five decimals are refused without a fixed hint text, so only the mark is checked for
        // this row.
        QTest::newRow("price of five decimals") << "Price"
                                                << "1.23456" << QString();
        QTest::newRow("fee not a number") << "Fare"
                                          << "-" << ui::InputHint::notANumber();
    }
    // Quantities take whole numbers, prices and fees up to four decimals; other text stays
    // in the editor, marked, and the line keeps its value.
    void editorsRefuseText()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        Book f;
        f.openAll();
        f.run(QStringLiteral("FinaLogStockBuyAction"));
        f.type(0, QStringLiteral("StockNo"), QStringLiteral("600000"));
        f.type(0, field, typed);
        QWidget *editor = f.lines()->view()->indexWidget(f.cell(0, field));
        QVERIFY(editor);
        QVERIFY(ui::InputHint::isMarked(editor));
        // An empty hint skips the tooltip check and keeps only the mark check.
        if (!hint.isEmpty())
            QCOMPARE(editor->toolTip(), hint);

        // leaving the cell does not take it either
        f.lines()->view()->setCurrentIndex(f.cell(0, QStringLiteral("StockNo")));
        // Reads the entry behind the dialog, not the grid, to show that nothing reached the line.
        const TradeLine line = f.dialog()->entry().lines().first();
        QCOMPARE(line.quantity, 0);
        QCOMPARE(line.price, Money());
        QCOMPARE(line.fare, Money());
        QCOMPARE(f.dialog()->totalLabel()->text(), QStringLiteral("0 元"));
    }

    void refusedTextKeepsTheTradeUnwritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mended");
        QTest::newRow("quantity") << "OccurNum"
                                  << "1O"
                                  << "10";
        QTest::newRow("price") << "Price"
                               << "1O"
                               << "10";
        QTest::newRow("fee") << "Fare"
                             << "5a"
                             << "5";
    }
    // 确定 while a cell holds refused text writes nothing: the editor stays open with its
    // text and hint until it is put right, and then the trade is written as typed.
    void refusedTextKeepsTheTradeUnwritten()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, mended);
        Book f;
        f.openAll();
        f.run(QStringLiteral("FinaLogStockBuyAction"));
        TStockBatchForm *d = f.dialog();
        f.type(0, QStringLiteral("StockNo"), QStringLiteral("600000"));
        // Fills every field but the one under test with 10, so a mended value makes the line
        // complete.
        for (const QString &other : {QStringLiteral("OccurNum"), QStringLiteral("Price"), QStringLiteral("Fare")})
            if (other != field)
                f.type(0, other, QStringLiteral("10"));
        f.type(0, field, typed);
        auto *editor = qobject_cast<QLineEdit *>(f.lines()->view()->indexWidget(f.cell(0, field)));
        QVERIFY(editor);

        f.confirm();
        QVERIFY(d->isVisible() && d->isOpen());
        // The same editor widget is still open, so the text was neither dropped nor committed.
        QCOMPARE(f.lines()->view()->indexWidget(f.cell(0, field)), editor);
        QCOMPARE(editor->text(), typed);
        QVERIFY(ui::InputHint::isMarked(editor));
        QCOMPARE(f.rows(QStringLiteral("tStockDetail")), 0);
        // The investment account keeps its 20000.
        QCOMPARE(f.balance(f.invest), m("20000"));

        // The mended text is put into the still-open editor, and 确定 then commits it and writes.
        editor->setText(mended);
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.holding("600000").quantity, 10);
        // Quantity 10 × price 10 = 100 plus a fee of 10, or of 5 when the fee was the mended
        // field: 19890 or 19895.
        QCOMPARE(f.balance(f.invest), m("20000") - m("100") - (field == QStringLiteral("Fare") ? m("5") : m("10")));
    }

    // A write the engine refuses leaves the lines as they were, the one without a code
    // included, and the holding untouched; 确定 then simply goes again.
    void failedWriteKeepsTheLines()
    {
        Book f;
        f.openAll();
        f.run(QStringLiteral("FinaLogStockBuyAction"));
        TStockBatchForm *d = f.dialog();
        f.type(0, QStringLiteral("StockNo"), QStringLiteral("600000"));
        f.type(0, QStringLiteral("OccurNum"), QStringLiteral("10"));
        f.type(0, QStringLiteral("Price"), QStringLiteral("10"));
        QTest::mouseClick(d->addButton(), Qt::LeftButton);
        // The second line has a fee of 1 but no code.
        f.type(1, QStringLiteral("Fare"), QStringLiteral("1"));
        f.lines()->setCurrentRow(0);
        // The trigger aborts every insert into tFinaBatch, which makes the write fail inside the
        // engine.
        f.book.exec(QStringLiteral("create trigger refuse before insert on tFinaBatch "
                                   "begin select raise(abort, 'disk is full'); end"));

        f.confirm();
        // The failure is reported with a critical prompt.
        QCOMPARE(f.prompter.shown.last().icon, Prompter::Icon::Critical);
        QVERIFY(d->isVisible() && d->isOpen());
        QCOMPARE(f.lines()->rowCount(), 2);
        // The total still counts both lines: 10 × 10 + the fee of 1 = 101.
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("101 元"));
        QCOMPARE(f.holding("600000").id, 0);

        f.book.exec(QStringLiteral("drop trigger refuse"));
        f.lines()->setCurrentRow(0);
        // With the trigger dropped the same lines are written again; only the line with a code
        // becomes a detail row, so the balance is 20000 − 100 = 19900 and the fee of 1 is not
        // charged.
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.rows(QStringLiteral("tStockDetail")), 1);
        QCOMPARE(f.holding("600000").quantity, 10);
        QCOMPARE(f.balance(f.invest), m("19900"));
    }

    // A sale picks from the stocks held, shown as code and name; a stock sold out is no
    // longer offered. Selling more than held is taken, with the holding going negative.
    void salePicksHeldStocks()
    {
        Book f;
        f.openAll();
        f.trade(StockTradeEntry::Purchase, "600000", 1000, "10", "5");
        // 000001 is bought and then sold out, so the picker offers only 600000.
        f.trade(StockTradeEntry::Purchase, "000001", 100, "20", "1");
        f.trade(StockTradeEntry::Sale, "000001", 100, "21", "1");

        f.run(QStringLiteral("FinaLogStockSaleAction"));
        TStockBatchForm *d = f.dialog();
        auto *picker = qobject_cast<QComboBox *>(f.editCell(0, QStringLiteral("StockNo")));
        QVERIFY(picker);
        QCOMPARE(picker->count(), 1);
        QCOMPARE(picker->itemText(0), QStringLiteral("600000 浦发银行"));
        // Choosing an index and pressing Return commits the choice, as a user would.
        picker->setCurrentIndex(0);
        QTest::keyClick(picker, Qt::Key_Return);
        f.deliver();
        // The line stores the bare code, although the cell shows the code and the name.
        QCOMPARE(d->entry().lines().first().stockNo, QStringLiteral("600000"));
        QCOMPARE(f.shown(0, QStringLiteral("StockNo")), QStringLiteral("600000 浦发银行"));
        f.type(0, QStringLiteral("OccurNum"), QStringLiteral("500"));
        f.type(0, QStringLiteral("Price"), QStringLiteral("13"));
        f.type(0, QStringLiteral("Fare"), QStringLiteral("3"));
        // 500 × 13 = 6500, minus the fee of 3 = 6497 received.
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("6497 元"));
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.holding("600000").quantity, 500);
        // The cost of 7 matches (1000 × 10 − 500 × 13) / 500.
        QCOMPARE(f.holding("600000").cost, m("7"));
        // Purchases of 1000 × 10 + 5 = 10005 and 100 × 20 + 1 = 2001, then sales of 100 × 21 − 1 =
        // 2099 and 6497.
        QCOMPARE(f.balance(f.invest), m("20000") - m("10005") - m("2001") + m("2099") + m("6497"));
        // The detail row carries the directory name, although the sale grid hides the name column.
        QCOMPARE(f.book.scalar(QStringLiteral("select StockName from tStockDetail where OccurNum=500")).toString(),
                 QStringLiteral("浦发银行"));

        f.run(QStringLiteral("FinaLogStockSaleAction"));
        picker = qobject_cast<QComboBox *>(f.editCell(0, QStringLiteral("StockNo")));
        picker->setCurrentIndex(0);
        QTest::keyClick(picker, Qt::Key_Return);
        f.deliver();
        f.type(0, QStringLiteral("OccurNum"), QStringLiteral("800"));
        f.type(0, QStringLiteral("Price"), QStringLiteral("9"));
        f.confirm();
        QVERIFY(!d->isVisible());
        // Selling 800 of 500 held is accepted, which leaves −300.
        QCOMPARE(f.holding("600000").quantity, -300);
    }

    // "修改" on a purchase of 1000 opens it with its account fixed; 800 shares instead
    // moves the account and the holding by the difference only.
    void editAPurchaseFromTheList()
    {
        Book f;
        f.openAll();
        f.trade(StockTradeEntry::Purchase, "600000", 1000, "10", "5");
        QVERIFY(f.select(StockTradeEntry::Purchase));
        f.run(QStringLiteral("FinaLogEditAction"));
        TStockBatchForm *d = f.dialog();
        QVERIFY(d->isVisible());
        // While editing, the account is locked to the trade's own account.
        QVERIFY(!d->accountBox()->isEnabled());
        QCOMPARE(d->accountBox()->currentText(), QStringLiteral("股票户"));
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("10005 元"));
        QCOMPARE(f.shown(0, QStringLiteral("StockName")), QStringLiteral("浦发银行"));
        f.type(0, QStringLiteral("OccurNum"), QStringLiteral("800"));
        // The footer shows only the change: (800 − 1000) × 10 = −2,000.00.
        QCOMPARE(f.lines()->footerText(QStringLiteral("Amt")), QStringLiteral("-2,000.00"));
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("8005 元"));
        f.confirm();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.holding("600000").quantity, 800);
        QCOMPARE(f.holding("600000").cost, m("10"));
        // The total becomes 800 × 10 + 5 = 8005, so 20000 − 8005 = 11995, the old balance of 9995
        // plus 2000.
        QCOMPARE(f.balance(f.invest), m("11995"));
    }

    // No line, or no code on the current line: the warning, and the dialog stays as it was.
    void withoutACodeNothingIsWritten()
    {
        Book f;
        f.openAll();
        f.run(QStringLiteral("FinaLogStockBuyAction"));
        TStockBatchForm *d = f.dialog();
        f.type(0, QStringLiteral("OccurNum"), QStringLiteral("100"));
        f.confirm();
        QCOMPARE(f.prompter.lastText(), QStringLiteral("没有记账的数据! 请先录入!!"));
        QVERIFY(d->isVisible());
        QCOMPARE(f.lines()->rowCount(), 1);
        // The line keeps its quantity after the warning.
        QCOMPARE(d->entry().lines().first().quantity, 100);

        QTest::mouseClick(d->removeButton(), Qt::LeftButton);
        // Remove is disabled once no line is left.
        QVERIFY(!d->removeButton()->isEnabled());
        // Clears the recorded messages, so lastText must come from the second 确定.
        f.prompter.shown.clear();
        f.confirm();
        QCOMPARE(f.prompter.lastText(), QStringLiteral("没有记账的数据! 请先录入!!"));
        QVERIFY(d->isVisible());
        QCOMPARE(f.rows(QStringLiteral("tStockDetail")), 0);
        // Neither the detail table nor tFinaBatch has rows of this type.
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=10")).toInt(), 0);
    }

    void withoutAnInvestmentAccount_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("买股") << "FinaLogStockBuyAction";
        QTest::newRow("卖股") << "FinaLogStockSaleAction";
    }
    void withoutAnInvestmentAccount()
    {
        QFETCH(QString, action);
        Book f;
        // Only the wallet is created, so neither action finds an investment account.
        f.openAll(false);
        f.run(action);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("请在[我的账户]-->[账户管理]处，先登记[投资]资金账户!"));
        // The dialog is not shown; the warning names where to register an investment account.
        QVERIFY(!f.dialog()->isVisible());
    }

    // Deleting with restore from the list takes a sale, then the purchase, back out of the
    // account, the running balances and the holding; a trade open in the dialog when it is
    // deleted closes instead of being written back.
    void deleteWithRestoreFromTheList()
    {
        Book f;
        f.openAll();
        const QString initial = f.snapshot();
        f.trade(StockTradeEntry::Purchase, "600000", 1000, "10", "5");
        const QString bought = f.snapshot();
        f.trade(StockTradeEntry::Sale, "600000", 400, "12", "2");
        QVERIFY(f.snapshot() != bought);

        QVERIFY(f.select(StockTradeEntry::Sale));
        f.prompter.answers = {true};
        f.run(QStringLiteral("FinaLogDelBackAction"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("删除完毕!"));
        // Restoring the sale brings every balance and the holding back to how they were just after
        // the purchase.
        QCOMPARE(f.snapshot(), bought);

        QVERIFY(f.select(StockTradeEntry::Purchase));
        f.run(QStringLiteral("FinaLogEditAction"));
        QVERIFY(f.dialog()->isVisible());
        f.prompter.answers = {true};
        // The purchase is deleted while it is open in the dialog, and the dialog closes instead of
        // writing it back.
        f.run(QStringLiteral("FinaLogDelBackAction"));
        QVERIFY(!f.dialog()->isVisible() && !f.dialog()->isOpen());
        QCOMPARE(f.rows(QStringLiteral("tStockDetail")), 0);
        // The holding row stays behind with quantity 0 and cost 0; the rest matches the first
        // snapshot.
        QCOMPARE(f.snapshot(), initial + QStringLiteral(";600000#0@0"));
    }
};

// The class is declared in this file, so the moc output included below is what supplies its
// Q_OBJECT code.
QTEST_MAIN(TestStockBatchForm)
#include "tst_stockbatchform.moc"
