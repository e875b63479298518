#pragma once
// The stock directory of the 相关信息 page: the codes kept in dStock, listed by market or
// found by code or name, and the addresses of their quote and advice pages.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

namespace lumeno {

struct StockRow {
    QString market; // "sh" or "sz"
    QString type;   // "A股", "B股", "基金"
    QString stockNo;
    QString name;
};

class StockDirectory
{
public:
    // The link columns the list adds after code and name.
    enum class Link { None, Quote, Advice };

    struct Market {
        QString code;   // "HA" ... "SJ"
        QString item;   // "上海A股" ...
        QString market; // dStock.StockMarket
        QString type;   // dStock.StockType
    };
    static const QList<Market> &markets();
    // The market of a code ("HA"), or nullptr.
    static const Market *market(const QString &code);

    // The rows of one market, ordered by code. Throws DbError.
    static QList<StockRow> ListMarket(const QSqlDatabase &db, const QString &code);
    // Rows whose code contains `text` or whose name begins with it, the text as typed.
    static QList<StockRow> Search(const QSqlDatabase &db, const QString &text);

    // Captions of the link columns ("行情", "投资建议").
    static QString linkCaption(Link link);
    // The page of a row's link: fina/hq.aspx or fina/tzjy.aspx under the service base,
    // with the row's market and code; empty for Link::None.
    static QUrl linkAddress(Link link, const StockRow &row);
    // "股票资讯:600000行情".
    static QString windowCaption(Link link, const StockRow &row);
    // The stock information window never plays Flash: a navigation to an address ending
    // in ".swf", in any letter case, is refused.
    static bool refusesNavigation(const QUrl &url);
};

} // namespace lumeno
