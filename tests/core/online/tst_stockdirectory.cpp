/*
 * Checks StockDirectory against a scratch book: listing one market's rows by a two-letter market
 * code, searching by code or name, building quote and advice addresses and window captions for a
 * row, and refusing navigation to some files. Each test opens its own TempBook. All but the first
 * refill the dStock table through fill(), so they see the same eight stocks. Results are compared
 * as stock-number lists produced by codes().
 */
#include "TestSupport.h"
#include "core/online/ServiceAddress.h"
#include "core/online/StockDirectory.h"

#include <QTest>

using lumeno::ServiceAddress;
using lumeno::StockDirectory;
using lumeno::StockRow;
using lumeno::test::TempBook;

namespace {

// Reduces rows to their stock numbers in the order given, so list order can be compared directly.
QStringList codes(const QList<StockRow> &rows)
{
    QStringList out;
    for (const StockRow &r : rows)
        out << r.stockNo;
    return out;
}

// A directory with neighbours that differ in one column only.
void fill(TempBook &book)
{
    // Clearing first leaves only the rows below, whatever the new book was created with.
    book.exec(QStringLiteral("delete from dStock"));
    // Neighbouring rows differ in one column: market, type, a code containing 600, or a name that
    // begins with 600 or only contains it. Each query must therefore pick rows by the intended
    // column.
    const QList<QStringList> rows = {
        {QStringLiteral("sh"), QStringLiteral("基金"), QStringLiteral("500058"), QStringLiteral("基金银丰")},
        {QStringLiteral("sh"), QStringLiteral("基金"), QStringLiteral("500001"), QStringLiteral("基金金泰")},
        {QStringLiteral("sz"), QStringLiteral("基金"), QStringLiteral("184688"), QStringLiteral("基金开元")},
        {QStringLiteral("sh"), QStringLiteral("A股"), QStringLiteral("600000"), QStringLiteral("浦发银行")},
        {QStringLiteral("sh"), QStringLiteral("A股"), QStringLiteral("601600"), QStringLiteral("中国铝业")},
        {QStringLiteral("sz"), QStringLiteral("A股"), QStringLiteral("000001"), QStringLiteral("600银行")},
        {QStringLiteral("sz"), QStringLiteral("A股"), QStringLiteral("000002"), QStringLiteral("万科A600")},
        {QStringLiteral("sz"), QStringLiteral("B股"), QStringLiteral("200002"), QStringLiteral("万 科Ｂ")},
    };
    // Values are bound as parameters, so names with blanks and full-width letters go in unchanged.
    for (const QStringList &r : rows)
        book.exec(QStringLiteral("insert into dStock(StockMarket, StockType, StockNo, StockName) values(?, ?, ?, ?)"),
                  {r[0], r[1], r[2], r[3]});
}

} // namespace

class tst_StockDirectory : public QObject
{
    Q_OBJECT
private slots:
    void newBookHasEveryMarket();
    void listMarket_data();
    void listMarket();
    void search_data();
    void search();
    void links_data();
    void links();
    void refusedNavigation_data();
    void refusedNavigation();
};

// Runs without fill(): a freshly created book must already hold at least one row for every market
// that markets() offers. The failing code is printed as the message.
void tst_StockDirectory::newBookHasEveryMarket()
{
    TempBook book;
    for (const StockDirectory::Market &m : StockDirectory::markets())
        QVERIFY2(!StockDirectory::ListMarket(book.db(), m.code).isEmpty(), qPrintable(m.code));
}

void tst_StockDirectory::listMarket_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");
    // HJ returns the two sh funds ordered by code: 500001 comes before 500058 although 500058 was
    // inserted first. The sz fund 184688 of the same type is left out.
    QTest::newRow("上海基金: sh funds by code")
        << QStringLiteral("HJ") << QStringList{QStringLiteral("500001"), QStringLiteral("500058")};
    QTest::newRow("上海A股") << QStringLiteral("HA") << QStringList{QStringLiteral("600000"), QStringLiteral("601600")};
    QTest::newRow("深圳A股") << QStringLiteral("SA") << QStringList{QStringLiteral("000001"), QStringLiteral("000002")};
    QTest::newRow("深圳B股") << QStringLiteral("SB") << QStringList{QStringLiteral("200002")};
    // A market code with no rows and a code that is not in the list both give an empty list rather
    // than a failure.
    QTest::newRow("上海B股: none") << QStringLiteral("HB") << QStringList{};
    QTest::newRow("unknown code") << QStringLiteral("XX") << QStringList{};
}

void tst_StockDirectory::listMarket()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    TempBook book;
    fill(book);
    QCOMPARE(codes(StockDirectory::ListMarket(book.db(), code)), expected);
}

// For "600": 600000 and 601600 are found by their codes, and 000001 by its name beginning with
// 600. 000002 is not found, because its name only ends in 600.
void tst_StockDirectory::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Codes containing the text, names beginning with it; a name merely containing it is not found.
    QTest::newRow("600") << QStringLiteral("600")
                         << QStringList{QStringLiteral("600000"), QStringLiteral("601600"), QStringLiteral("000001")};
    QTest::newRow("name prefix") << QStringLiteral(
        "基金") << QStringList{QStringLiteral("500058"), QStringLiteral("500001"), QStringLiteral("184688")};
    // Both 浦发银行 and 600银行 contain the text, but neither begins with it, so the list is empty.
    QTest::newRow("name inside is not a match") << QStringLiteral("银行") << QStringList{};
    // The blank is kept: 万 科Ｂ matches, while 万科A600, which has no blank, does not.
    QTest::newRow("text as typed, blank inside") << QStringLiteral("万 科") << QStringList{QStringLiteral("200002")};
    // The quotes are matched as part of the text, so no row is returned rather than all of them.
    QTest::newRow("quote is only text") << QStringLiteral("6' or '1'='1") << QStringList{};
}

void tst_StockDirectory::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TempBook book;
    fill(book);
    QStringList found = codes(StockDirectory::Search(book.db(), text));
    // The order of search results is not checked, so both lists are sorted before comparing.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void tst_StockDirectory::links_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("caption");
    // The override base has no trailing slash, yet the expected address keeps its last path
    // segment. The page path is therefore appended after it, with the row's market and stock
    // number as query items.
    QTest::newRow("行情") << int(StockDirectory::Link::Quote)
                          << QStringLiteral("http://127.0.0.1:9/s/fina/hq.aspx?market=sh&stockNo=600000")
                          << QStringLiteral("股票资讯:600000行情");
    QTest::newRow("投资建议") << int(StockDirectory::Link::Advice)
                              << QStringLiteral("http://127.0.0.1:9/s/fina/tzjy.aspx?market=sh&stockNo=600000")
                              << QStringLiteral("股票资讯:600000投资建议");
    // Link::None gives an empty address, and its caption is the fixed prefix plus the stock number
    // with no link label.
    QTest::newRow("股票名称 opens nothing")
        << int(StockDirectory::Link::None) << QString() << QStringLiteral("股票资讯:600000");
}

void tst_StockDirectory::links()
{
    QFETCH(int, link);
    QFETCH(QString, address);
    QFETCH(QString, caption);
    // Both expected addresses are built from this override; a refused override would make
    // setOverride return false and fail here.
    QVERIFY(ServiceAddress::setOverride(QStringLiteral("http://127.0.0.1:9/s")));
    const StockRow row{QStringLiteral("sh"), QStringLiteral("A股"), QStringLiteral("600000"),
                       QStringLiteral("浦发银行")};
    QCOMPARE(StockDirectory::linkAddress(StockDirectory::Link(link), row), QUrl(address));
    QCOMPARE(StockDirectory::windowCaption(StockDirectory::Link(link), row), caption);
}

void tst_StockDirectory::refusedNavigation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    QTest::newRow("swf") << QStringLiteral("http://127.0.0.1/a/chart.swf") << true;
    // The suffix is matched regardless of case.
    QTest::newRow("SWF upper case") << QStringLiteral("http://127.0.0.1/a/CHART.Swf") << true;
    QTest::newRow("page") << QStringLiteral("http://127.0.0.1/fina/hq.aspx?market=sh") << false;
    // Only a path ending in .swf is refused; .swf in an earlier path segment is not.
    QTest::newRow("swf inside the address") << QStringLiteral("http://127.0.0.1/a.swf/page") << false;
}

void tst_StockDirectory::refusedNavigation()
{
    QFETCH(QString, url);
    QFETCH(bool, refused);
    QCOMPARE(StockDirectory::refusesNavigation(QUrl(url)), refused);
}

// Runs the slots without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_StockDirectory)
#include "tst_stockdirectory.moc"
