#include "core/data/Sql.h"

#include "core/data/DbError.h"

#include <QSqlError>

namespace lumeno::sql {

QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        throw DbError(q.lastError().text() + QStringLiteral("\n") + statement);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text() + QStringLiteral("\n") + statement);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &binds)
{
    QSqlQuery q = exec(db, statement, binds);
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
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QDateTime parseDateTime(const QVariant &v)
{
    const QString s = v.toString();
    if (s.isEmpty())
        return {};
    QDateTime t = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (t.isValid() && s.size() > 20)
        t = t.addMSecs(s.mid(20, 3).leftJustified(3, QLatin1Char('0')).toInt());
    return t;
}

} // namespace lumeno::sql
