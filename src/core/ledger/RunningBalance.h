#pragma once
// Running balances: every batch stores the balance of its account just after it, and
// these operations keep that true with set-based statements over a date range, never
// by walking the chain batch by batch. Also the daily close of the balance history.

#include "core/data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <functional>

namespace lumeno {

// The running balance a batch of `amount` at `date` gets: the previous batch's balance
// (more than 100 ms earlier, batch number `batchNo` left out; -1 leaves out none) plus
// the amount; with no earlier batch the next later batch's balance without the amount;
// with neither, 0. Batches are ordered by BusiDate, then ID, here as everywhere.
Money BalanceAt(const QSqlDatabase &db, int finaId, int batchNo, const QDateTime &date, Money amount);

// Adds `amount`, exactly, to every batch of the account more than one second after `date`.
void ShiftLaterBalances(const QSqlDatabase &db, int finaId, int batchId, const QDateTime &date, Money amount);

// Corrects the batches between the old and the new date of a moved batch of `amount`.
// Moves of at most ten whole minutes change nothing.
void MoveEntryDate(const QSqlDatabase &db, int finaId, int batchId, const QDateTime &oldDate, const QDateTime &newDate,
                   Money amount);

// Closes the open balance period of every changed account on `lastBusinessDay` with its
// current balance, opens a new one on `today`, and clears the changed marks.
void CloseBalanceDay(const QSqlDatabase &db, const QDate &lastBusinessDay, const QDate &today = QDate::currentDate());

// Moves the account's balance by `change` and marks it changed for the day's close.
void MoveAccountBalance(const QSqlDatabase &db, int finaId, Money change);

// One batch as a writer sees it: its amount and date before and after the change.
// For a new batch the old amount is 0 and the old date is the new date.
struct BatchMove {
    int finaId = 0;
    int batchNo = 0;
    Money oldAmount;
    QDateTime oldDate;
    Money newAmount;
    QDateTime newDate;
    Money change() const { return newAmount - oldAmount; }
};

// The order every writer of a batch follows: move the account's balance and mark it
// changed, give the batch its running balance, let `post` write the batch row with it
// (returning the row's ID), then correct the later batches. Afterwards every batch of
// the account at a distinct time carries its predecessor's balance plus its own amount.
// Runs inside the caller's transaction when there is one. Returns the batch's ID.
int WriteBatch(const QSqlDatabase &db, const BatchMove &move, const std::function<int(Money runningBalance)> &post);

// Throws MoneyOverflow when a balance no longer holds an exact amount: the engine turns
// an integer sum too large for it into an inexact number rather than refuse it. The
// writers' own sums refuse instead (lumeno_add); this looks for what other sums left, at
// the account from `from` on; account 0 means every account and every batch.
void CheckBalancesFit(const QSqlDatabase &db, int finaId = 0, const QDateTime &from = {});

// Recomputes the running balances of the account's batches from `from` to `to` from
// the batch just before `from`; the batches outside the range are left as they are.
void RepairChain(const QSqlDatabase &db, int finaId, const QDateTime &from, const QDateTime &to);

} // namespace lumeno
