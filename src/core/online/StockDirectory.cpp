/*
 * Lists the stocks kept in the dStock table and builds the links shown beside them. A fixed table
 * of six markets maps the page's short codes to dStock's StockMarket and StockType values.
 * ListMarket looks up a code and queries by both values, and Search matches by code or name.
 * readRows turns either query into StockRow values, and linkAddress adds a row's market and code
 * as query items to a page under ServiceAddress's base.
 */
#include "core/online/StockDirectory.h"

#include "core/data/Sql.h"
#include "core/online/ServiceAddress.h"

#include <QSqlQuery>
#include <QUrlQuery>

namespace lumeno {

namespace {

// The two constant columns hold the same texts that linkCaption gives; readRows reads columns by
// name, so their position does not matter.
const QString kSelect = QStringLiteral("select *, '行情' as HQ, '投资建议' as TZJY from dStock");

// Reads the query forward to its end; a query with no rows gives an empty list.
QList<StockRow> readRows(QSqlQuery q)
{
    QList<StockRow> rows;
    while (q.next())
        rows.append({q.value(QStringLiteral("StockMarket")).toString(), q.value(QStringLiteral("StockType")).toString(),
                     q.value(QStringLiteral("StockNo")).toString(), q.value(QStringLiteral("StockName")).toString()});
    return rows;
}

} // namespace

const QList<StockDirectory::Market> &StockDirectory::markets()
{
    // Built once on the first call, so the references and pointers handed out by markets() and
    // market() stay valid for the whole run.
    static const QList<Market> list = {
        {QStringLiteral("HA"), QStringLiteral("上海A股"), QStringLiteral("sh"), QStringLiteral("A股")},
        {QStringLiteral("HB"), QStringLiteral("上海B股"), QStringLiteral("sh"), QStringLiteral("B股")},
        {QStringLiteral("HJ"), QStringLiteral("上海基金"), QStringLiteral("sh"), QStringLiteral("基金")},
        {QStringLiteral("SA"), QStringLiteral("深圳A股"), QStringLiteral("sz"), QStringLiteral("A股")},
        {QStringLiteral("SB"), QStringLiteral("深圳B股"), QStringLiteral("sz"), QStringLiteral("B股")},
        {QStringLiteral("SJ"), QStringLiteral("深圳基金"), QStringLiteral("sz"), QStringLiteral("基金")},
    };
    return list;
}

// A linear search; an unknown code, or one in another letter case, gives nullptr.
const StockDirectory::Market *StockDirectory::market(const QString &code)
{
    for (const Market &m : markets())
        if (m.code == code)
            return &m;
    return nullptr;
}

QList<StockRow> StockDirectory::ListMarket(const QSqlDatabase &db, const QString &code)
{
    const Market *m = market(code);
    // An unknown code returns an empty list without touching the database.
    if (!m)
        return {};
    // Both values are bound, so HA queries StockMarket 'sh' together with StockType 'A股'.
    return readRows(sql::exec(db, kSelect + QStringLiteral(" where StockMarket=? and StockType=? order by StockNo"),
                              {m->market, m->type}));
}

QList<StockRow> StockDirectory::Search(const QSqlDatabase &db, const QString &text)
{
    // The text 600 finds 600000 and 100600 by code (%600%), but it finds a name only when the name
    // begins with it (600%).
    return readRows(sql::exec(db, kSelect + QStringLiteral(" where StockNo like ? or StockName like ?"),
                              {QStringLiteral("%") + text + QStringLiteral("%"), text + QStringLiteral("%")}));
}

QString StockDirectory::linkCaption(Link link)
{
    switch (link) {
    case Link::Quote: return QStringLiteral("行情");
    case Link::Advice: return QStringLiteral("投资建议");
    // None falls out of the switch and gets an empty caption.
    case Link::None: break;
    }
    return {};
}

QUrl StockDirectory::linkAddress(Link link, const StockRow &row)
{
    if (link == Link::None)
        return {};
    QUrl url
        = ServiceAddress::page(link == Link::Quote ? QStringLiteral("fina/hq.aspx") : QStringLiteral("fina/tzjy.aspx"));
    QUrlQuery query;
    // A row with market sh and code 600000 gives fina/hq.aspx?market=sh&stockNo=600000 under the
    // base.
    query.addQueryItem(QStringLiteral("market"), row.market);
    query.addQueryItem(QStringLiteral("stockNo"), row.stockNo);
    url.setQuery(query);
    return url;
}

QString StockDirectory::windowCaption(Link link, const StockRow &row)
{
    // For Link::None the caption part is empty, which gives "股票资讯:600000".
    return QStringLiteral("股票资讯:") + row.stockNo + linkCaption(link);
}

bool StockDirectory::refusesNavigation(const QUrl &url)
{
    // The test runs on the whole URL text, query included, with letter case ignored.
    return url.toString().endsWith(QLatin1String(".swf"), Qt::CaseInsensitive);
}

} // namespace lumeno
