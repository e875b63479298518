/*
 * Produces the narrated financial report for a day, a month or a year from the ledger database. A
 * FinancialReport holds the database, the kind and a step counter; each call to tick advances the
 * counter, and step maps the new value to that step's lines, drawing on the static generators. The
 * generators query account balances, batch counts and detail lines, taking the caller's time where
 * a period matters, and turn each result row into one formatted Chinese line. Once step 20 has
 * run, the report is finished and later ticks bring nothing.
 */
#include "core/reports/FinancialReport.h"

#include "core/data/AccountType.h"
#include "core/data/Money.h"
#include "core/data/Sql.h"
#include "core/ledger/Accounts.h"

namespace lumeno {

namespace {

// "%f": fixed notation with two decimals; a sum without value counts as 0.
QString amount(const QVariant &v)
{
    return Money::fromVariant(v).toString(2);
}

// The bounds of the period the month and year reports count by business date, and the
// day report by recording time: [first instant, first instant of the next period).
QVariantList periodBinds(FinancialReport::Kind kind, const QDate &today)
{
    // Day keeps today and the next day; Month and Year replace both bounds, e.g. a day in March
    // gives the first of March and the first of April, and any day of a year gives that year's
    // first of January and the next year's.
    QDate from = today;
    QDate to = today.addDays(1);
    if (kind == FinancialReport::Kind::Month) {
        from = QDate(today.year(), today.month(), 1);
        to = from.addMonths(1);
    } else if (kind == FinancialReport::Kind::Year) {
        from = QDate(today.year(), 1, 1);
        to = from.addYears(1);
    }
    // The queries use >= on the lower bound and < on the upper one, so the whole last day of the
    // period is included and nothing of the next period.
    return {sql::dateText(from), sql::dateText(to)};
}

} // namespace

FinancialReport::FinancialReport(const QSqlDatabase &db, Kind kind) : m_db(db), m_kind(kind) {}

QString FinancialReport::caption(Kind kind)
{
    switch (kind) {
    case Kind::Day: return QStringLiteral("财务日报");
    case Kind::Month: return QStringLiteral("财务月报");
    case Kind::Year: return QStringLiteral("财务年报");
    }
    return {};
}

QString FinancialReport::greeting(const QString &title)
{
    return QStringLiteral("尊贵的[%1]总书记，我是您最贴心能干的秘书可可，先向您问好！").arg(title);
}

QString FinancialReport::partingLines()
{
    return QStringLiteral("好的，可可先退下了，有事随时叫我。\n总书记，bye-bye！");
}

FinancialReport::Tick FinancialReport::tick(const QDateTime &now)
{
    Tick t;
    // After the final step, every tick returns an empty Tick, so a timer that keeps firing adds no
    // lines.
    if (m_finished)
        return t;
    // The counter starts at -7, so the music line comes on the fourth tick, the secretary is
    // hidden on the seventh, step 1 speaks on the eighth and step 20 on the twenty-seventh.
    ++m_counter;
    if (m_counter == -3)
        t.lines << QStringLiteral("我给您播放好听的音乐吧！");
    if (m_counter == 0)
        t.hideSecretary = true;
    // step is asked for every value, negative ones included; those and the unlisted numbers give
    // no lines, which leaves pauses between the spoken steps.
    t.lines << step(m_counter, now);
    if (m_counter == 20) {
        m_finished = true;
        t.finished = true;
    }
    return t;
}

QStringList FinancialReport::step(int n, const QDateTime &now) const
{
    const auto byKind = [this](const char *day, const char *month, const char *year) {
        return QString::fromUtf8(m_kind == Kind::Day ? day : m_kind == Kind::Month ? month : year);
    };
    switch (n) {
    // The caller's time is formatted to match the kind: the full date for Day, the month only for
    // Month, the year only for Year.
    case 1: {
        const QString when
            = m_kind == Kind::Day ? QStringLiteral("。今天是") + now.toString(QStringLiteral("yyyy年M月d日."))
              : m_kind == Kind::Month ? QStringLiteral("。本月是") + now.toString(QStringLiteral("M月."))
                                      : QStringLiteral("。今年是") + now.toString(QStringLiteral("yyyy年."));
        return {QStringLiteral("很幸运能为您汇报") + caption(m_kind) + when};
    }
    case 2: return {QString(), QStringLiteral("先汇报一下账户总体情况：")};
    case 4: return ReportAccounts(m_db);
    case 6: return ReportAccountTypes(m_db);
    case 7:
        return {QString(),
                byKind("现在汇报今天账本总体情况：", "现在汇报本月账本总体情况：", "现在汇报今年账本总体情况：")};
    case 9: return ReportCounts(m_db, m_kind, now);
    case 11:
        return {QString(),
                byKind("现在回顾下今天账务明细：", "现在回顾下本月账务开支分布：", "现在回顾下今年账务开支分布：")};
    case 13: return ReportDetails(m_db, m_kind, now);
    case 20:
        return {QString(),
                QStringLiteral("    公元：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    + QStringLiteral("于总书记办公室，汇报人：可可。"),
                QString()};
    default: return {};
    }
}

QStringList FinancialReport::ReportAccounts(const QSqlDatabase &db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select count(1) as FinaNum, sum(CurBal) as FinaBal from dFinaInfo"));
    // An aggregate without group by yields one row, so the result of next is not checked; with no
    // accounts the count is 0 and the empty sum goes through amount.
    q.next();
    return {QStringLiteral("    您目前共有[%1]个账户。 总余额是：%2 元。 ")
                .arg(q.value(0).toInt())
                .arg(amount(q.value(1)))};
}

QStringList FinancialReport::ReportAccountTypes(const QSqlDatabase &db)
{
    QStringList lines{QStringLiteral("    其中： ")};
    // Both arrays are indexed directly by the stored type number; rows whose number falls outside
    // Cash to Investment are skipped before they are stored.
    int count[5] = {};
    QVariant sum[5];
    QSqlQuery q = sql::exec(
        db, QStringLiteral(
                "select FinaTypeID, count(1) as FinaNum, sum(CurBal) as FinaBal from dFinaInfo group by FinaTypeID"));
    while (q.next()) {
        const int type = q.value(0).toInt();
        if (type < stored(AccountType::Cash) || type > stored(AccountType::Investment))
            continue;
        count[type] = q.value(1).toInt();
        sum[type] = q.value(2);
    }
    // Lines follow the order of kAccountTypes, not the query's, and a type without accounts gets
    // no line.
    for (AccountType type : kAccountTypes) {
        if (count[stored(type)] > 0)
            lines << QStringLiteral("      %1账户： 您目前共有[%2]个账户。 总余额是：%3 元。 ")
                         .arg(Accounts::typeCaption(type))
                         .arg(count[stored(type)])
                         .arg(amount(sum[stored(type)]));
    }
    // Runs a one-row aggregate and returns its count and raw sum; the sum stays a QVariant so that
    // amount decides how an empty sum prints.
    const auto countAndSum = [&db](const QString &statement, const QVariantList &binds = {}) {
        QSqlQuery c = sql::exec(db, statement, binds);
        c.next();
        return std::pair<int, QVariant>(c.value(0).toInt(), c.value(1));
    };
    // Debt accounts are split by the sign of their balance: a positive balance is money lent out,
    // a negative one money borrowed, and a zero balance falls into neither line.
    if (count[stored(AccountType::Debt)] > 0) {
        lines << QStringLiteral("      ----------提示--------");
        const auto lent = countAndSum(
            QStringLiteral(
                "select count(1) as FinaNum, sum(CurBal) as FinaBal from dFinaInfo where FinaTypeID=? and CurBal>0"),
            {stored(AccountType::Debt)});
        if (lent.first > 0)
            lines << QStringLiteral("      债务方面，您借钱出去（应收款）： 目前共有[%1]个账户。 总余额是：%2 元。 ")
                         .arg(lent.first)
                         .arg(amount(lent.second));
        const auto owed = countAndSum(
            QStringLiteral(
                "select count(1) as FinaNum, sum(CurBal) as FinaBal from dFinaInfo where FinaTypeID=? and CurBal<0"),
            {stored(AccountType::Debt)});
        if (owed.first > 0)
            lines << QStringLiteral("      债务方面，您借钱进来（应付款）： 目前共有[%1]个账户。 总余额是：%2 元。 ")
                         .arg(owed.first)
                         .arg(amount(owed.second));
    }
    // Investment value is each product's held quantity times its cost, summed over dStockInfo, and
    // is reported whichever account types exist.
    const auto stocks
        = countAndSum(QStringLiteral("select count(1) as FinaNum, sum(CurNum*Cost) as FinaBal from dStockInfo"));
    if (stocks.first > 0)
        lines << QStringLiteral("      您登记的投资产品（如股票，基金，债券，外汇，期货，黄金，房屋等等）： "
                                "目前共有[%1]个产品。 总价值是：%2 元。 ")
                     .arg(stocks.first)
                     .arg(amount(stocks.second));
    return lines;
}

QStringList FinancialReport::ReportCounts(const QSqlDatabase &db, Kind kind, const QDateTime &now)
{
    // The day report counts what was recorded today, whatever its business date; the
    // month and year reports count by business date.
    const QString column = kind == Kind::Day ? QStringLiteral("OccurDate") : QStringLiteral("BusiDate");
    // %1 appears twice and takes only the two fixed column names above; the bounds stay bound
    // parameters.
    const QString base = QStringLiteral("select count(1) as OccurNum, sum(abs(OccurBal)) as OccurBal from tFinaBatch a "
                                        "where a.%1>=? and a.%1<? ")
                             .arg(column);
    const QVariantList binds = periodBinds(kind, now.date());
    const QString first = kind == Kind::Day ? QStringLiteral("    您今天记录了[%1]个单据。 总金额是：%2 元。 ")
                          : kind == Kind::Month ? QStringLiteral("    您本月记录了[%1]个单据。 总金额是：%2 元。 ")
                                                : QStringLiteral("    您今年记录了[%1]个单据。 总金额是：%2 元。 ");
    // Each entry adds its condition to the shared statement and runs it with the same bounds,
    // giving one line per entry in this order: every batch except those named 开户, then kind 1
    // only, then kind 2 only.
    const struct {
        QString condition;
        QString line;
    } rows[] = {
        {QStringLiteral("and BatchName<>'开户'"), first},
        {QStringLiteral("and FinaItemType in (1)"), QStringLiteral("      收入：[%1]个单据。 总金额是：%2 元。 ")},
        {QStringLiteral("and FinaItemType in (2)"), QStringLiteral("      支出：[%1]个单据。 总金额是：%2 元。 ")},
    };
    QStringList lines;
    for (const auto &r : rows) {
        QSqlQuery q = sql::exec(db, base + r.condition, binds);
        q.next();
        // The query sums absolute values, so positive and negative batch amounts both add to the
        // total instead of cancelling out.
        lines << r.line.arg(q.value(0).toInt()).arg(amount(q.value(1)));
    }
    return lines;
}

QStringList FinancialReport::ReportDetails(const QSqlDatabase &db, Kind kind, const QDateTime &now)
{
    const QVariantList binds = periodBinds(kind, now.date());
    QStringList lines;
    int n = 0;
    // The day report lists each batch recorded today one by one in recording order, numbered from
    // 1, while the month and year reports below sum per category.
    if (kind == Kind::Day) {
        QSqlQuery q = sql::exec(
            db,
            QStringLiteral("select a.FinaItemType, a.BatchName, a.OccurBal, b.FinaName from tFinaBatch a "
                           "inner join dFinaInfo b on a.FinaID=b.FinaID where a.OccurDate>=? and a.OccurDate<? "
                           "and FinaItemType in (1, 2) order by a.ID"),
            binds);
        while (q.next()) {
            ++n;
            const QString value = Money::fromVariant(q.value(2)).abs().toString(2);
            // Kind 1 reads as income stored into the account; every other row, which the query
            // limits to kind 2, reads as money taken from it.
            if (q.value(0).toInt() == 1)
                lines << QStringLiteral("    [%1]: 您通过%2获得%3元收入，存入到%4账户。 ")
                             .arg(n)
                             .arg(q.value(1).toString(), value, q.value(3).toString());
            else
                lines << QStringLiteral("    [%1]: 您从%2账户中取出%3元用于%4。 ")
                             .arg(n)
                             .arg(q.value(3).toString(), value, q.value(1).toString());
        }
        if (n == 0)
            lines << QStringLiteral("   今天还没有记账哦。");
        return lines;
    }
    // Sums lines of kinds 1 and 2 per kind and category, ordered so that all income comes before
    // all expense, and within each kind by the category's RecNo.
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral(
            "select a.FinaItemType, c.RecNo, c.FinaItemName, sum(a.OccurBal) as OccurBal "
            "from vFinaDetail a inner join dFinaInfo b on a.FinaID=b.FinaID "
            "inner join dFinaItemInfo c on a.FinaItemID=c.FinaItemID "
            "where a.BusiDate>=? and a.BusiDate<? and a.FinaItemType in (1, 2) "
            "group by a.FinaItemType, c.RecNo, c.FinaItemName order by a.FinaItemType, c.RecNo, c.FinaItemName"),
        binds);
    while (q.next()) {
        ++n;
        const QString value = Money::fromVariant(q.value(3)).abs().toString(2);
        if (q.value(0).toInt() == 1)
            lines << QStringLiteral("    [%1]: 您获得%2的%3元收入。 ").arg(n).arg(q.value(2).toString(), value);
        else
            lines << QStringLiteral("    [%1]: 您支出%2元用于%3。 ").arg(n).arg(value, q.value(2).toString());
    }
    // n counts the rows written, so it both numbers the lines and tells whether the period had
    // any.
    if (n == 0)
        lines << (kind == Kind::Month ? QStringLiteral("   本月还没有记账哦。")
                                      : QStringLiteral("   本年还没有记账哦。"));
    return lines;
}

} // namespace lumeno
