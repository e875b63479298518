#pragma once
// Deposits, withdrawals, loans, borrowings and their repayments: one record and a pair of
// batches, one on each account, written together so that both balances move at once.

#include "core/data/AccountType.h"
#include "core/data/BusinessKind.h"
#include "core/data/Money.h"
#include "core/data/SpecialKind.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class TDM;
struct AccountRow;

class SpeciBusiEntry
{
public:
    struct Settings {
        QString caption; // also the batches' name
        QString title;
        QString firstLabel;
        QString secondLabel;
        QList<AccountType> firstTypes;
        QList<AccountType> secondTypes;
        BusinessKind firstKind = BusinessKind::System;
        BusinessKind secondKind = BusinessKind::System;
        int firstSlot = -1; // "FinaInfo" slots; repayments use none
        int secondSlot = -1;
    };
    static Settings settings(SpecialKind kind);
    static QString repaidMark() { return QStringLiteral("(已归还)"); }
    static QString missingAccountWarning(const QString &caption, const QString &label)
    {
        return QStringLiteral("%1中的%2已经被删除, 不能再记账!").arg(caption, label);
    }

    enum class Field { None, FirstAccount, SecondAccount, Amount };

    explicit SpeciBusiEntry(TDM &dm);

    bool OpenNew(SpecialKind kind);
    bool OpenEdit(int speciId);
    // A repayment of the record `speciId`, or -1 (a loan) / -2 (a borrowing) without one.
    bool OpenRepay(int speciId);
    void Close();
    bool isOpen() const { return m_open; }

    SpecialKind busiProp() const { return m_prop; }
    int speciId() const { return m_speciId; }
    bool firstAccountEnabled() const { return m_firstEnabled; }
    bool secondAccountEnabled() const { return m_secondEnabled; }
    bool amountEnabled() const { return m_amountEnabled; }
    QList<AccountRow> firstAccounts() const;
    QList<AccountRow> secondAccounts() const;

    QDateTime busiDate;
    int finaId = 0;  // first account; 0 when none is chosen
    int finaId2 = 0; // second account
    Money amount;
    QString memo;

    // Runs the four checks in order; the first that fails shows its warning and names the
    // field to focus. Then writes everything in one transaction and posts the ledger refresh.
    Field Post();

    // Appends the repaid mark to both batches of a loan or borrowing.
    static void MarkRepaid(const QSqlDatabase &db, int speciId);
    // The memo of a side's batch: the entry's memo, or else the other account's name.
    static QString SideMemo(const QSqlDatabase &db, const QString &memo, int otherAccount);
    static QList<AccountRow> AccountsOfTypes(const QSqlDatabase &db, const QList<AccountType> &types);

private:
    void writeSide(int account, BusinessKind kind, int other, Money signedOld, Money signedNew,
                   const QDateTime &oldDate, int speciId);

    TDM &m_dm;
    bool m_open = false;
    SpecialKind m_prop = SpecialKind::Deposit;
    int m_speciId = 0;
    int m_repaidId = 0;
    Money m_oldAmount;
    QDateTime m_oldDate;
    bool m_firstEnabled = true;
    bool m_secondEnabled = true;
    bool m_amountEnabled = true;
};

} // namespace lumeno
