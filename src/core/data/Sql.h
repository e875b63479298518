#pragma once
// Running statements on a connection: every value travels as a bound parameter
// ('?' placeholders, in order), and a statement the engine rejects throws DbError.

#include "core/data/Money.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace lumeno::sql {

// Prepares, binds and executes; the query is positioned before its first row.
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &binds = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &binds = {});

// Date-times are stored as local-time text 'yyyy-MM-dd HH:mm:ss'. Milliseconds are
// written only when not zero, so that text comparison agrees with time order.
QString dateTimeText(const QDateTime &t);
QString dateText(const QDate &d); // midnight of the day
QDateTime parseDateTime(const QVariant &v);

} // namespace lumeno::sql
