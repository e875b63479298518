/*
 * Wraps Qt SQL for the data layer. exec prepares a statement, binds values by position and runs
 * it, throwing instead of returning failures; scalar builds on it. The date helpers write and read
 * the book's text form, "yyyy-MM-dd HH:mm:ss" with an optional ".zzz", which parseDateTime reads
 * at fixed character positions.
 */
#include "core/data/Sql.h"

#include "core/data/DbError.h"
#include "core/data/MoneyOverflow.h"

#include <QSqlError>

namespace lumeno::sql {

QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &binds)
{
    QSqlQuery q(db);
    // Results are read once, front to back, so the query does not need to buffer rows for backward
    // scrolling.
    q.setForwardOnly(true);
    // The failing statement is appended to the message, so the error shows what was run.
    if (!q.prepare(statement))
        throw DbError(q.lastError().text() + QStringLiteral("\n") + statement);
    // Values bind in list order to the statement's '?' placeholders, so a placeholder used twice
    // needs its value twice.
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        // The engine's sums refuse to wrap; say so in the book's own words.
        if (q.lastError().databaseText().contains(QStringLiteral("integer overflow")))
            throw MoneyOverflow();
        throw DbError(q.lastError().text() + QStringLiteral("\n") + statement);
    }
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &binds)
{
    QSqlQuery q = exec(db, statement, binds);
    // Returns an invalid QVariant when there are no rows, which reads as 0 or "" through toInt or
    // toString.
    return q.next() ? q.value(0) : QVariant();
}

QString dateTimeText(const QDateTime &t)
{
    const QTime time = t.time();
    return t.toString(time.msec() == 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString dateText(const QDate &d)
{
    // A date alone is written as midnight, the same 19 characters that dateTimeText gives.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QDateTime parseDateTime(const QVariant &v)
{
    // Lists read thousands of these; reading the digits directly is many times quicker
    // than a general date parser.
    const QString s = v.toString();
    auto digits = [&s](int from, int count, bool *ok) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            // A position past the end reads as 'x', a non-digit, so a short string fails instead
            // of being read out of range.
            const char16_t c = i < s.size() ? s[i].unicode() : u'x';
            if (c < u'0' || c > u'9') {
                *ok = false;
                return 0;
            }
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    bool ok = s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-');
    const QDate date(digits(0, 4, &ok), digits(5, 2, &ok), digits(8, 2, &ok));
    // A malformed or impossible date, for example month 13, gives a null QDateTime.
    if (!ok || !date.isValid())
        return {};
    QTime time(0, 0);
    if (s.size() >= 19) {
        bool timeOk = true;
        time = QTime(digits(11, 2, &timeOk), digits(14, 2, &timeOk), digits(17, 2, &timeOk),
                     s.size() >= 23 && s[19] == QLatin1Char('.') ? digits(20, 3, &timeOk) : 0);
        // A bad time part does not reject the value: the date is kept, at midnight.
        if (!timeOk || !time.isValid())
            time = QTime(0, 0);
    }
    return QDateTime(date, time);
}

} // namespace lumeno::sql
