/*
 * Registers lumeno_add, a two-argument SQL function, on an open SQLite connection reached through
 * the Qt driver's native handle. The function adds exactly when both arguments are integers and
 * fails the statement on 64-bit overflow. A connection that is not SQLite, or one the function
 * cannot be added to, throws DbError.
 */
#include "core/data/SqlFunctions.h"

#include "core/data/DbError.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace lumeno::sql {

namespace {

// lumeno_add(a, b): a + b, exact, or the statement fails as the engine's own sum() does.
void checkedAdd(sqlite3_context *context, int, sqlite3_value **args)
{
    // A NULL in either argument gives NULL, as the engine's own + does.
    const int a = sqlite3_value_type(args[0]);
    const int b = sqlite3_value_type(args[1]);
    if (a == SQLITE_NULL || b == SQLITE_NULL) {
        sqlite3_result_null(context);
    } else if (a == SQLITE_INTEGER && b == SQLITE_INTEGER) {
        sqlite3_int64 sum = 0;
        // Example: 9223372036854775807 + 1 overflows, so the statement fails with "integer
        // overflow" instead of turning into a real.
        if (__builtin_add_overflow(sqlite3_value_int64(args[0]), sqlite3_value_int64(args[1]), &sum))
            sqlite3_result_error(context, "integer overflow", -1);
        else
            sqlite3_result_int64(context, sum);
    } else {
        // Any other mix, such as a real operand, is added as doubles, so the result may be
        // inexact.
        sqlite3_result_double(context, sqlite3_value_double(args[0]) + sqlite3_value_double(args[1]));
    }
}

} // namespace

void installFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("不是 SQLite 的连接"));
    // The variant was checked by type name above to hold a sqlite3 pointer. A null pointer also
    // fails the install.
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection
        || sqlite3_create_function_v2(connection, "lumeno_add", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &checkedAdd, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw DbError(QStringLiteral("无法为连接加上程序的函数"));
}

} // namespace lumeno::sql
