/*
 * Qt Test suite that drives the main window's info page end to end through a shell fixture backed
 * by a loopback HTTP server. The Info fixture points the service address at that server and serves
 * small HTML pages whose title is their own path. It then starts the shell, installs the app
 * features and logs in. Each test builds a fresh fixture, triggers an action or runs a named item,
 * and checks the selected sub-page caption. Depending on the case it also checks the stock list
 * against a database query, the browser's URL, title and server requests, or a calculator launch
 * found through PATH.
 */
#include "../shell/ShellFixture.h"

#include "LoopbackHttpServer.h"
#include "app/Features.h"
#include "core/data/Sql.h"
#include "core/desktop/DesktopCalculator.h"
#include "core/online/ServiceAddress.h"
#include "ui/online/InfoFeature.h"
#include "ui/online/StockListPage.h"
#include "ui/online/TStockWebForm.h"
#include "ui/shell/PageControl.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

using namespace lumeno;
using lumeno::test::LoopbackHttpServer;
using lumeno::test::ShellFixture;
using lumeno::ui::InfoFeature;
using lumeno::ui::TfrmMain;

namespace {

// Title and body are both the given text, so page("/fina/hq.aspx") yields a page titled
// "/fina/hq.aspx"; servicePages relies on this to compare the browser title with the requested
// path.
QByteArray page(const char *title)
{
    return QByteArray("<html><head><title>") + title + "</title></head><body>" + title + "</body></html>";
}

struct Info : ShellFixture {
    LoopbackHttpServer server;

    Info()
    {
        // The override and the served pages are set up before start(); features are installed only
        // after start() creates the window, and logIn() comes last.
        ServiceAddress::setOverride(server.base().toString());
        for (const char *p : {"/fina/stock.aspx", "/fina/safe.aspx", "/fina/calc.aspx", "/fina/bankrate.aspx",
                              "/fina/hq.aspx", "/fina/tzjy.aspx"})
            server.serve(QString::fromLatin1(p), page(p), "text/html; charset=utf-8");
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
    }
    InfoFeature &feature() const { return *InfoFeature::of(*window); }
    ui::StockListPage &stocks() const { return *feature().stockPage(); }
    // Stock codes in the order the page's rows hold them.
    QStringList listed() const
    {
        QStringList codes;
        for (const StockRow &r : stocks().rows())
            codes << r.stockNo;
        return codes;
    }
    // Caption of the tab currently selected inside the info page's own page control.
    QString currentSubPage() const
    {
        ui::PageControl *inner = window->subPages(TfrmMain::InfoIndex);
        return inner->caption(inner->currentIndex());
    }
};

} // namespace

class tst_InfoPage : public QObject
{
    Q_OBJECT
private slots:
    void marketItemsListTheirStocks_data();
    void marketItemsListTheirStocks();
    void search_data();
    void search();
    void linkCells_data();
    void linkCells();
    void servicePages_data();
    void servicePages();
    void lookupPage();
    void calculator_data();
    void calculator();
};

// One row per directory market; the action name is built from the market code, so a code of "HA"
// gives "StockInfoHAAction", which linkCells triggers directly.
void tst_InfoPage::marketItemsListTheirStocks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("type");
    for (const StockDirectory::Market &m : StockDirectory::markets())
        QTest::newRow(qPrintable(m.item)) << QStringLiteral("StockInfo%1Action").arg(m.code) << m.market << m.type;
}

void tst_InfoPage::marketItemsListTheirStocks()
{
    QFETCH(QString, action);
    QFETCH(QString, market);
    QFETCH(QString, type);
    Info f;
    f.window->actions().action(action)->trigger();
    QCOMPARE(f.window->pages()->currentIndex(), int(TfrmMain::InfoIndex));
    QCOMPARE(f.currentSubPage(), QStringLiteral("股票查询"));
    QStringList expected;
    QSqlQuery q = sql::exec(f.book.db(),
                            QStringLiteral("select StockNo from dStock where StockMarket=? and StockType=? "
                                           "order by StockNo"),
                            {market, type});
    while (q.next())
        expected << q.value(0).toString();
    // Guards against an empty query, which would let an empty list compare equal and pass.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(f.listed(), expected);
    // The grid must show as many rows as the page's row list holds.
    QCOMPARE(f.stocks().grid()->rowCount(), expected.size());
}

void tst_InfoPage::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("firstCode");
    // Whitespace-only input counts as blank and must produce exactly one warning.
    QTest::newRow("blank warns") << QStringLiteral("   ") << true << QString();
    QTest::newRow("by code") << QStringLiteral("600000") << false << QStringLiteral("600000");
}

void tst_InfoPage::search()
{
    QFETCH(QString, text);
    QFETCH(bool, warned);
    QFETCH(QString, firstCode);
    Info f;
    f.stocks().searchEdit()->setText(text);
    QTest::mouseClick(f.stocks().searchButton(), Qt::LeftButton);
    QCOMPARE(f.warnings(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(f.prompter.lastText(), QStringLiteral("请先输入要查询的股票代码."));
        // A rejected search must leave the list unfilled.
        QVERIFY(f.stocks().rows().isEmpty());
        return;
    }
    QCOMPARE(f.currentSubPage(), QStringLiteral("股票查询"));
    QVERIFY(!f.listed().isEmpty());
    QCOMPARE(f.listed().first(), firstCode);
}

void tst_InfoPage::linkCells_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("行情") << QStringLiteral("HQ") << QStringLiteral("/fina/hq.aspx")
                          << QStringLiteral("股票资讯:600000行情");
    QTest::newRow("投资建议") << QStringLiteral("TZJY") << QStringLiteral("/fina/tzjy.aspx")
                              << QStringLiteral("股票资讯:600000投资建议");
    // The name column has no link, so clicking it must not create the stock window at all.
    QTest::newRow("股票名称 opens nothing") << QStringLiteral("StockName") << QString() << QString();
}

void tst_InfoPage::linkCells()
{
    QFETCH(QString, field);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    Info f;
    f.window->actions().action(QStringLiteral("StockInfoHAAction"))->trigger();
    QCOMPARE(f.listed().first(), QStringLiteral("600000"));
    QTableView *view = f.stocks().grid()->view();
    // Cell in the first row, whose code was just checked to be 600000, with the column looked up
    // by field name.
    const QModelIndex cell = view->model()->index(0, f.stocks().grid()->columnIndex(field));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    if (path.isEmpty()) {
        QVERIFY(!f.feature().hasStockWindow());
        return;
    }
    ui::TStockWebForm *form = f.feature().stockWindow();
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), caption);
    // Page loading is asynchronous, so the server's request log is polled for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(f.server.requests.contains(path), 20000);
    const QUrl url = form->browser()->url();
    QCOMPARE(url.path(), path);
    // The link passes the market and stock number as query parameters.
    QCOMPARE(url.query(), QStringLiteral("market=sh&stockNo=600000"));

    // Flash is refused there; an ordinary page still opens.
    QSignalSpy refused(form->browser()->restrictedPage(), &ui::RestrictedWebPage::navigationRefused);
    // Upper-case extension; the refused-navigation signal must still fire.
    form->browser()->setUrl(f.server.url(QStringLiteral("media/chart.SWF")));
    QVERIFY(refused.wait(10000));
    // A refused navigation never reaches the server.
    QVERIFY(!f.server.requests.contains(QStringLiteral("/media/chart.SWF")));

    form->close();
    QVERIFY(!form->isVisible());
    // Closing only hides the form; the feature still returns the same instance afterwards.
    QCOMPARE(f.feature().stockWindow(), form);
}

void tst_InfoPage::servicePages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("scrolling");
    // The item column holds either an action name or a runnable item caption; servicePages tries
    // the action first.
    QTest::newRow("知识专栏") << QStringLiteral("StockInfoStudyAction") << QStringLiteral("股票知识")
                              << QStringLiteral("/fina/stock.aspx") << true;
    QTest::newRow("实时汇率") << QStringLiteral("实时汇率") << QStringLiteral("股票知识")
                              << QStringLiteral("/fina/safe.aspx") << true;
    QTest::newRow("理财计算器") << QStringLiteral("理财计算器") << QStringLiteral("股票知识")
                                << QStringLiteral("/fina/calc.aspx") << true;
    QTest::newRow("银行利率") << QStringLiteral("银行利率") << QStringLiteral("信息查询")
                              << QStringLiteral("/fina/bankrate.aspx") << false;
}

void tst_InfoPage::servicePages()
{
    QFETCH(QString, item);
    QFETCH(QString, subPage);
    QFETCH(QString, path);
    QFETCH(bool, scrolling);
    Info f;
    // Falls back to runItem when no action of that name exists.
    if (QAction *a = f.window->actions().action(item))
        a->trigger();
    else
        f.window->runItem(item);
    QCOMPARE(f.currentSubPage(), subPage);
    ui::TRestrictedWebBrowser *browser = f.window->subPage(subPage)->findChild<ui::TRestrictedWebBrowser *>();
    QVERIFY(browser);
    QCOMPARE(browser->scrolling(), scrolling);
    // page() titled each served page with its path, so the title matching the path shows the right
    // page finished loading.
    QTRY_COMPARE_WITH_TIMEOUT(browser->title(), path, 20000);
    QVERIFY(f.server.requests.contains(path));
}

void tst_InfoPage::lookupPage()
{
    Info f;
    f.window->runItem(QStringLiteral("信息查询"));
    QCOMPARE(f.currentSubPage(), QStringLiteral("信息查询"));
    ui::TRestrictedWebBrowser *browser = f.feature().lookupBrowser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("综合查询"), 20000);
    // The static lookup HTML must contain each tool label; the failure message names the missing
    // one.
    const QString html = InfoFeature::lookupPage();
    for (const char16_t *label : {u"小工具集", u"强大的查询工具，满足你的各项需求", u"I P 查询：", u"手机归属：",
                                  u"英汉词典：", u"身份证查询："})
        QVERIFY2(html.contains(QString::fromUtf16(label)), qPrintable(QString::fromUtf16(label)));
    QVERIFY(!browser->scrolling());
}

void tst_InfoPage::calculator_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed") << true;
    QTest::newRow("none installed") << false;
}

void tst_InfoPage::calculator()
{
    QFETCH(bool, installed);
    // The temporary directory becomes the only PATH entry, so the launch can find only the fake
    // calculator or nothing.
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    if (installed) {
        QFile calc(bin.filePath(QStringLiteral("galculator")));
        QVERIFY(calc.open(QIODevice::WriteOnly));
        // The fake script just creates the marker file, which proves it was executed.
        calc.write(QStringLiteral("#!/bin/sh\n: > '%1'\n").arg(marker).toUtf8());
        calc.close();
        // Without the owner execute bit the script could not be started.
        QVERIFY(calc.setPermissions(calc.permissions() | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    Info f;
    f.window->runItem(QStringLiteral("普通计算器"));
    // PATH is restored right after the launch so the rest of the process sees the normal value.
    qputenv("PATH", path);
    if (installed) {
        QCOMPARE(f.warnings(), 0);
        // The script runs in its own process, so the marker is polled rather than checked once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    } else {
        QCOMPARE(f.warnings(), 1);
        // With nothing on PATH the user gets the calculator's missing-program message as the
        // single warning.
        QCOMPARE(f.prompter.lastText(), DesktopCalculator::missingMessage());
    }
}

QTEST_MAIN(tst_InfoPage)
#include "tst_infopage.moc"
