#pragma once
// The program's own SQL functions, added to each connection it opens.

#include <QSqlDatabase>

namespace lumeno::sql {

// Adds the functions to a newly opened connection, before any statement:
// lumeno_add(a, b), the sum of two balances, exact or failing the statement with
// "integer overflow" where the engine's + would turn it into an inexact number.
void installFunctions(const QSqlDatabase &db);

} // namespace lumeno::sql
