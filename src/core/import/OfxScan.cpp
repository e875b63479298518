/*
 * Checks an OFX statement tag by tag, from the first "<OFX>" found in any letter case to the end
 * of the bytes, and collects each transaction's raw DTPOSTED, TRNAMT and FITID text and each
 * statement's ACCTID. Aggregates (elements with no value before the next tag) are kept on a stack
 * that bounds nesting. Tags are counted per transaction and outside them. The first tag that is
 * unterminated, empty, too deep or over a count, or a transaction inside a transaction, ends the
 * scan with only the error meaningful.
 */
#include "core/import/OfxScan.h"

#include <QStringList>

namespace lumeno {

namespace {

bool isStatement(const QByteArray &tag)
{
    // An investment statement opens a statement too, so its transactions get an account slot like
    // bank and card ones.
    return tag == "STMTRS" || tag == "CCSTMTRS" || tag == "INVSTMTRS";
}

QString decoded(const QByteArray &value)
{
    QByteArray v = value.trimmed();
    // "&amp;" is undone last, so "&amp;lt;" becomes "&lt;" and not "<". fromLatin1 maps each byte
    // to one character.
    v.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    return QString::fromLatin1(v);
}

} // namespace

OfxScan OfxScan::Scan(const QByteArray &bytes)
{
    OfxScan scan;
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    // Upper-casing keeps the length, so the index found is also the position in the original
    // bytes.
    qsizetype i = bytes.toUpper().indexOf("<OFX>");
    if (i < 0) {
        scan.error = QStringLiteral("找不到 <OFX> 标签");
        return scan;
    }
    // Newlines before "<OFX>" are counted so that reported lines are lines of the whole file.
    int line = 1 + int(QByteArrayView(data, i).count('\n'));

    QList<QByteArray> open; // aggregates not yet closed, innermost last
    OfxScannedTransaction *txn = nullptr;
    int txnTags = 0;
    int outsideTags = 0;
    while (i < n) {
        if (data[i] != '<') {
            if (data[i] == '\n')
                ++line;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // Stopping at a second '<' makes a tag that lacks its '>' an error at that point rather
        // than part of the next tag. Newlines inside a tag still advance the line.
        while (end < n && data[end] != '>' && data[end] != '<') {
            if (data[end] == '\n')
                ++line;
            ++end;
        }
        if (end >= n || data[end] != '>') {
            scan.error = QStringLiteral("第 %1 行的标签没有结束").arg(line);
            return scan;
        }
        QByteArray tag = QByteArray(data + i + 1, end - i - 1).trimmed().toUpper();
        i = end + 1;
        if (tag.startsWith('?') || tag.startsWith('!'))
            continue; // an XML declaration, processing instruction or comment
        const bool closing = tag.startsWith('/');
        if (closing)
            tag.remove(0, 1);
        // A name followed by attributes keeps only the part before the first space, e.g. "CODE
        // x=1" gives "CODE". A bare "</>" is left empty and refused.
        if (tag.isEmpty() || tag.contains(' ')) {
            const qsizetype space = tag.indexOf(' ');
            tag.truncate(space < 0 ? 0 : space);
            if (tag.isEmpty()) {
                scan.error = QStringLiteral("第 %1 行有空的标签").arg(line);
                return scan;
            }
        }
        // Closing tags count too. The transaction count restarts at each STMTTRN, but the outside
        // count never restarts.
        if (txn) {
            if (++txnTags > MaxTagsPerTransaction) {
                scan.error = QStringLiteral("第 %1 行起的一笔交易中标签超过 %2 个").arg(txn->line).arg(MaxTagsPerTransaction);
                return scan;
            }
        } else if (++outsideTags > MaxTagsOutsideTransactions) {
            scan.error = QStringLiteral("交易以外的标签超过 %1 个").arg(MaxTagsOutsideTransactions);
            return scan;
        }
        if (closing) {
            // Only valueless elements were pushed, so closing a leaf such as an XML "</TRNAMT>"
            // finds no match and leaves the stack as it is.
            const qsizetype at = open.lastIndexOf(tag);
            if (at >= 0)
                open.resize(at); // the aggregate and any elements left open inside it
            if (tag == "STMTTRN")
                txn = nullptr;
            continue;
        }
        // The element's value runs to the next tag; an element with none is an aggregate.
        qsizetype valueEnd = i;
        // The value runs from just after '>' up to the next '<'. Whitespace alone there means an
        // aggregate.
        while (valueEnd < n && data[valueEnd] != '<')
            ++valueEnd;
        const QByteArray value(data + i, valueEnd - i);
        if (value.trimmed().isEmpty()) {
            open.append(tag);
            if (open.size() > MaxDepth) {
                scan.error = QStringLiteral("第 %1 行处嵌套超过 %2 层").arg(line).arg(MaxDepth);
                return scan;
            }
        }
        if (tag == "STMTTRN") {
            if (txn) {
                scan.error = QStringLiteral("第 %1 行的交易套在另一笔交易里").arg(line);
                return scan;
            }
            // The transaction belongs to the latest statement, or to slot 0 before any statement.
            // The pointer into the list stays usable because a second STMTTRN before the first
            // closes is refused, so nothing else is appended while it is held.
            scan.transactions.append({line, int(std::max<qsizetype>(scan.accounts.size() - 1, 0)), {}, {}, {}});
            txn = &scan.transactions.last();
            txnTags = 0;
        } else if (isStatement(tag)) {
            scan.accounts.append(QString());
        } else if (tag == "ACCTID" && !scan.accounts.isEmpty() && scan.accounts.last().isEmpty() && !txn) {
            // Only the first ACCTID after a statement opens is kept. An ACCTID inside a
            // transaction, or one before any statement, is not taken.
            scan.accounts.last() = decoded(value);
        } else if (txn) {
            // Only the tag name is checked, so a field nested deeper in the transaction also
            // matches, and a repeated field overwrites the earlier one.
            if (tag == "DTPOSTED")
                txn->posted = decoded(value);
            else if (tag == "TRNAMT")
                txn->amount = decoded(value);
            else if (tag == "FITID")
                txn->fitId = decoded(value);
        }
    }
    // An empty slot is added when no statement was seen, so that index 0 held by every transaction
    // is valid.
    if (scan.accounts.isEmpty())
        scan.accounts.append(QString());
    return scan;
}

} // namespace lumeno
