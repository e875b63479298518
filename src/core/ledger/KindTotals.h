#pragma once
// The sums of a list of entries by kind, and the line the ledger list and the query pages
// show under their lists: income, expense and what is left, then the deposits, withdrawals,
// loans and borrowings that are not zero.

#include "core/data/Money.h"

#include <QString>

namespace lumeno {

struct KindTotals {
    Money get, pay, bankSave, bankTake, preOut, preIn;

    // `afterBalance` stands between the first three figures and the others.
    QString text(const QString &afterBalance = {}) const;
};

} // namespace lumeno
