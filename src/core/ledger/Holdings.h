#pragma once
// Stock holdings of the investment accounts: shares held and average cost per stock,
// moved by every trade line through the cost rule, and edited by hand on the account page.

#include "core/data/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

struct Holding {
    int id = 0;
    QString stockNo;
    QString stockName;
    qint64 quantity = 0;
    Money cost;
};

class Holdings
{
public:
    // The cost rule: amount paid less amount received since the holding last stood at 0,
    // over the shares held, to four decimals; 0 when nothing is held. Fees never enter it.
    static Money CostAfter(Money cost, qint64 held, qint64 newHeld, Money amount, bool purchase);

    // Holdings with shares, in the order they were created.
    static QList<Holding> Held(const QSqlDatabase &db);
    static Holding Find(const QSqlDatabase &db, const QString &stockNo);

    struct Applied {
        QString name;     // the holding's name, which a sale's line (or an unnamed purchase's) takes
        Money costBefore; // the holding's cost just before the line, kept with the line
    };
    // Applies one trade line to its holding, creating the holding on first use.
    static Applied ApplyLine(const QSqlDatabase &db, const QString &stockNo, const QString &stockName, qint64 quantity,
                             Money amount, bool purchase);
    // Takes the stored lines of a batch back out of the holdings, the inverse of ApplyLine.
    // A sale that emptied its holding gets the holding's cost back from its line.
    static void TakeBackLines(const QSqlDatabase &db, int batchNo, bool purchase);

    // Hand edits on the account page.
    static int AddEmpty(const QSqlDatabase &db);
    static void Save(const QSqlDatabase &db, const Holding &h);
    static void Delete(const QSqlDatabase &db, int id);

    // A name from the stock directory, or empty.
    static QString DirectoryName(const QSqlDatabase &db, const QString &stockNo);
};

} // namespace lumeno
