#pragma once
// One linear pass over an OFX statement (SGML or XML) before any library parses it: it
// refuses a file whose structure no bank's statement has (nesting, repeated tags), which
// would hold a general parser for minutes, and it keeps each transaction's own text of
// its date, amount and number, so that they are read by our rules and not guessed.

#include <QByteArray>
#include <QList>
#include <QString>

namespace lumeno {

struct OfxScannedTransaction {
    int line = 0;      // where its <STMTTRN> stands, from 1
    int statement = 0; // index into OfxScan::accounts
    QString posted;    // DTPOSTED as written; empty when missing
    QString amount;    // TRNAMT as written
    QString fitId;     // FITID as written; empty when missing or empty
};

class OfxScan
{
public:
    // Generous for any statement: a bank's statement nests about ten levels and gives a
    // transaction a dozen fields.
    static constexpr int MaxDepth = 40;
    static constexpr int MaxTagsPerTransaction = 100;
    static constexpr int MaxTagsOutsideTransactions = 2000;

    static OfxScan Scan(const QByteArray &bytes);

    QString error; // why the file is refused; empty when it may be parsed
    QList<OfxScannedTransaction> transactions;
    QStringList accounts; // ACCTID of each statement in order ("" when it names none)
    bool ok() const { return error.isEmpty(); }
};

} // namespace lumeno
