// Every dialog of the book from the keyboard and on a small screen: Tab walks its fields in
// reading order and reaches "确定", Enter, Ctrl+Enter and Esc answer as in a dialog window,
// and at 1024×600 it fits with the columns the user needs in view.

#include "../KeyDriver.h"
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/entry/TStockBatchForm.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/DataGrid.h"
#include "TestValues.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

// Names written as one text, separated by spaces.
QStringList names(const char *spaced)
{
    return QString::fromUtf8(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const char *const kIncomeChain = "FinaBatchDate FinaBatchAccount FinaBatchName FinaBatchLines FinaBatchMemo "
                                 "FinaBatchAdd FinaBatchRemove FinaBatchOk FinaBatchCancel";
const char *const kStockChain = "StockBatchDate StockBatchAccount StockBatchName StockBatchLines StockBatchMemo "
                                "StockBatchAdd StockBatchRemove StockBatchOk StockBatchCancel";
const char *const kTransferChain = "SpeciBusiDate SpeciBusiAmount SpeciBusiFirstAccount SpeciBusiSecondAccount "
                                   "SpeciBusiMemo SpeciBusiOk SpeciBusiCancel";

// A logged-in main window with every feature over a book with a wallet, a bank card, an
// investment account and one expense, on the ledger page.
struct Book : ShellFixture {
    int wallet = 0;

    TfrmMain &open(QSize size = {})
    {
        book.dm().LoadDictionaries();
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()}, Money());
        Accounts::Save(book.dm(), {0, AccountType::Investment, QStringLiteral("股票账户"), m("5000"), QString()},
                       Money());
        IncomeExpenseEntry e(book.dm());
        e.OpenNew(BusinessKind::Expense, 0);
        e.finaId = wallet;
        e.SetLineCategory(
            0, book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='午餐'")).toInt());
        e.SetLineAmount(0, m("12"));
        e.Post();

        start();
        if (size.isValid())
            window->resize(size);
        app::InstallFeatures(*window, book.dm());
        logIn();
        clickTab(TfrmMain::LedgerIndex);
        QCoreApplication::processEvents();
        return *window;
    }
    void run(const QString &name)
    {
        window->actions().UpdateEnabled();
        QAction *action = window->actions().action(name);
        QVERIFY2(action->isEnabled(), qPrintable(name));
        action->trigger();
        QCoreApplication::processEvents();
    }
    // The dialog a group item or button opened, found by the name of its first field.
    QWidget *dialogOf(const QString &firstField) const
    {
        auto *field = window->findChild<QWidget *>(firstField);
        for (QWidget *w = field; w; w = w->parentWidget())
            if (w->objectName().startsWith(QLatin1Char('T')) && w->isVisible())
                return w;
        return nullptr;
    }
    int rows(const QString &table) const
    {
        return book.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
};

// The field of `fields` that holds the keyboard focus (a field's inner editor counts as it).
QString focusedField(const QStringList &fields)
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (fields.contains(w->objectName()))
            return w->objectName();
    return focus ? QStringLiteral("other:%1/%2")
                       .arg(QString::fromLatin1(focus->metaObject()->className()), focus->objectName())
                 : QStringLiteral("none");
}

// Whether `inner` lies wholly inside `outer`'s rectangle.
bool inside(const QWidget *inner, const QWidget *outer)
{
    return outer->rect().contains(QRect(inner->mapTo(outer, QPoint()), inner->size()));
}

void dialogTable()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("chain");
    QTest::addColumn<QStringList>("columns");
    const struct {
        const char *row, *before, *action, *chain, *columns;
    } dialogs[] = {
        {"收入", "", "FinaLogGetAction", kIncomeChain, "FinaItemID MyMemo OccurBal"},
        {"支出", "", "FinaLogPayAction", kIncomeChain, "FinaItemID MyMemo OccurBal"},
        {"买股", "", "FinaLogStockBuyAction", kStockChain, "StockNo StockName OccurNum Price Amt Fare"},
        {"卖股", "", "FinaLogStockSaleAction", kStockChain, "StockNo OccurNum Price Amt Fare"},
        {"存款", "", "FinaLogSaveAction", kTransferChain, ""},
        {"取款", "", "FinaLogTakeAction", kTransferChain, ""},
        {"借出", "", "FinaLogPreoutAction", kTransferChain, ""},
        {"借入", "", "FinaLogPreinAction", kTransferChain, ""},
        {"账户", "FinaTypeBankAction", "FinaInfoAddAction",
         "FinaType2 FinaName CurBal BankLogin FinaInfoOk FinaInfoCancel", ""},
        {"调整余额", "", "FinaLogEditBalAction",
         "BalEditDate BalEditCurrent BalEditAdjusted BalEditReason BalEditOk BalEditCancel", ""},
    };
    for (const auto &d : dialogs)
        QTest::newRow(d.row) << QString::fromLatin1(d.before) << QString::fromLatin1(d.action) << names(d.chain)
                             << names(d.columns);
}

void openDialog(Book &b, const QString &before, const QString &action)
{
    if (!before.isEmpty())
        b.run(before);
    if (action == QLatin1String("FinaLogEditBalAction"))
        ui::LedgerFeature::of(*b.window)->page()->setCurrentRow(0);
    b.run(action);
}

} // namespace

class TestEveryDialog : public QObject
{
    Q_OBJECT
private slots:
    // From its first field Tab visits every field in reading order, then the buttons.
    void focusChainReachesOk_data() { dialogTable(); }
    void focusChainReachesOk()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(QStringList, chain);
        Book b;
        TfrmMain &w = b.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        openDialog(b, before, action);
        QWidget *dialog = b.dialogOf(chain.first());
        QVERIFY(dialog);
        if (dialog->isWindow())
            QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->findChild<QWidget *>(chain.first())->setFocus(Qt::TabFocusReason);
        // A date editor's Tab first walks its year, month and day; a grid's its cells.
        QStringList visited{focusedField(chain)};
        for (int i = 0; i < 40 && visited.last() != chain.last(); ++i) {
            test::pressKey(Qt::Key_Tab);
            if (focusedField(chain) != visited.last())
                visited << focusedField(chain);
        }
        QCOMPARE(visited, chain);
    }

    // At 1024×600 the dialog lies inside the screen with every field in view, and the
    // columns of its lines lie inside the grid.
    void fitsASmallScreen_data() { dialogTable(); }
    void fitsASmallScreen()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(QStringList, chain);
        QFETCH(QStringList, columns);
        const QSize screen(1024, 600);
        Book b;
        TfrmMain &w = b.open(screen);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
        openDialog(b, before, action);
        QWidget *dialog = b.dialogOf(chain.first());
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        QWidget *top = dialog->window();
        QVERIFY2(top->width() <= screen.width() && top->height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(top->width()).arg(top->height())));
        if (!dialog->isWindow())
            QVERIFY(inside(dialog, top));
        for (const QString &name : chain) {
            auto *field = dialog->findChild<QWidget *>(name);
            QVERIFY2(field && field->isVisible() && inside(field, dialog), qPrintable(name));
            // Not squeezed below the height it asks for (a field of fixed height sets its own).
            if (field->minimumHeight() != field->maximumHeight())
                QVERIFY2(field->height() >= field->minimumSizeHint().height(), qPrintable(name));
        }
        if (columns.isEmpty())
            return;
        auto *grid = dialog->findChild<ui::DataGrid *>();
        QVERIFY(grid);
        QTableView *view = grid->view();
        for (const QString &field : columns) {
            const int c = grid->columnIndex(field);
            QVERIFY2(c >= 0 && grid->isColumnVisible(field), qPrintable(field));
            const int left = view->horizontalHeader()->sectionViewportPosition(c);
            const int width = view->columnWidth(c);
            QVERIFY2(left >= 0 && left + width <= view->viewport()->width(),
                     qPrintable(QStringLiteral("%1 at %2+%3 of %4")
                                    .arg(field)
                                    .arg(left)
                                    .arg(width)
                                    .arg(view->viewport()->width())));
            // Wide enough for its caption.
            const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(width >= view->fontMetrics().horizontalAdvance(caption), qPrintable(field));
            // A column that takes figures shows a typed amount whole.
            const ui::GridColumn &column = grid->columns()[c];
            const QString typed = column.decimals > 0 ? QStringLiteral("12345.67") : QStringLiteral("12345");
            if (!column.readOnly
                && (column.format == ui::GridFormat::Money || column.format == ui::GridFormat::Decimal))
                QVERIFY2(width >= view->fontMetrics().horizontalAdvance(typed), qPrintable(field));
        }
        // The ledger list beside the dialog keeps all its columns in view as well.
        ui::DataGrid *list = ui::LedgerFeature::of(w)->page()->grid();
        QTableView *listView = list->view();
        for (int c = 0; c < listView->model()->columnCount(); ++c) {
            if (listView->isColumnHidden(c))
                continue;
            const int left = listView->horizontalHeader()->sectionViewportPosition(c);
            QVERIFY2(left >= 0 && left + listView->columnWidth(c) <= listView->viewport()->width(),
                     qPrintable(listView->model()->headerData(c, Qt::Horizontal).toString()));
        }
    }

    // In the income and expense dialog Enter in a single-line field presses 确定, Ctrl+Enter
    // posts from anywhere (from a line's open cell too, taking in what it holds), Enter in
    // the memo starts a new line, inside the grid Enter stays the grid's, Esc cancels;
    // the keyboard then goes back to where it was before the dialog opened.
    void entryKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("open");
        QTest::newRow("enter in the name") << "FinaBatchName"
                                           << "Return" << true << false;
        QTest::newRow("keypad enter in the date") << "FinaBatchDate"
                                                  << "Enter" << true << false;
        QTest::newRow("enter on the account") << "FinaBatchAccount"
                                              << "Return" << true << false;
        QTest::newRow("enter in the memo") << "FinaBatchMemo"
                                           << "Return" << false << true;
        QTest::newRow("ctrl+enter in the memo") << "FinaBatchMemo"
                                                << "Ctrl+Return" << true << false;
        QTest::newRow("enter in the grid") << "FinaBatchLines"
                                           << "Return" << false << true;
        QTest::newRow("ctrl+enter in the grid") << "FinaBatchLines"
                                                << "Ctrl+Return" << true << false;
        QTest::newRow("ctrl+enter in an open cell") << "cell"
                                                    << "Ctrl+Return" << true << false;
        QTest::newRow("enter on 取消") << "FinaBatchCancel"
                                       << "Return" << false << false;
        QTest::newRow("esc") << "FinaBatchName"
                             << "Esc" << false << false;
    }
    void entryKeys()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(bool, posted);
        QFETCH(bool, open);
        Book b;
        TfrmMain &w = b.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget *before = QApplication::focusWidget();
        QVERIFY(before);
        b.run(QStringLiteral("FinaLogPayAction"));
        auto *form = w.findChild<ui::TFinaBatchForm *>();
        QVERIFY(form && form->isVisible());
        form->findChild<ui::TFinaDBComboBox *>(QStringLiteral("FinaBatchAccount"))->setFinaId(b.wallet);
        const int lines = b.rows(QStringLiteral("tFinaDetail"));

        // 30 typed into the first line's amount; the cell is left open or confirmed.
        QTableView *view = form->linesGrid()->view();
        const QModelIndex amount = view->model()->index(0, form->linesGrid()->columnIndex(QStringLiteral("OccurBal")));
        view->setFocus();
        view->setCurrentIndex(amount);
        view->edit(amount);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(amount));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("30"));
        if (field != QLatin1String("cell")) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            auto *target = form->findChild<QWidget *>(field);
            if (auto *grid = qobject_cast<ui::DataGrid *>(target))
                target = grid->view();
            target->setFocus();
            QCOMPARE(focusedField({field}), field);
        }
        test::drive({key});
        QCoreApplication::processEvents();
        QCOMPARE(b.prompter.lastText(), QString());
        QCOMPARE(b.rows(QStringLiteral("tFinaDetail")) - lines, posted ? 1 : 0);
        QCOMPARE(form->isVisible(), open);
        // A dialog closed from the keyboard hands it back to where it was before.
        if (!open)
            QCOMPARE(QApplication::focusWidget(), before);
        if (posted)
            QCOMPARE(
                Money::fromVariant(b.book.scalar(QStringLiteral("select OccurBal from tFinaDetail order by ID desc"))),
                m("30"));
    }
};

QTEST_MAIN(TestEveryDialog)
#include "tst_everydialog.moc"
