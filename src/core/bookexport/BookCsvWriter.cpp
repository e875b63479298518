/*
 * Writes the selection as CSV rows into one text buffer, which flush drains to the device after
 * each entry and once at the end. Openings come first, one row per account dated at the period
 * start. Each entry then gives rows for each of its one or two batches whose account is selected.
 * An income or expense batch with detail lines gives one row per line plus a remainder row when
 * needed. Any other batch gives one row, with the counter account in brackets and its stock lines
 * in the memo column. Text columns pass through textCell; dates, amounts and batch numbers are
 * written as they are.
 */
#include "core/bookexport/BookCsvWriter.h"

#include "core/bookexport/BookJournal.h"

namespace lumeno {

// The order must match the row lambda: date, account, kind, item, group, category, line memo,
// amount, memo, balance and batch.
QStringList BookCsvWriter::header()
{
    return {QStringLiteral("日期"), QStringLiteral("账户"), QStringLiteral("类型"), QStringLiteral("项目"),
            QStringLiteral("科目组"), QStringLiteral("科目"), QStringLiteral("摘要"), QStringLiteral("金额"),
            QStringLiteral("备注"), QStringLiteral("余额"), QStringLiteral("批号")};
}

QString BookCsvWriter::textCell(const QString &text)
{
    // Every text is marked when it looks like a formula, also when it reads as a number:
    // a name such as "-12" stays a name.
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar c = cell.front();
        // Tab and carriage return also count as formula starts. The mark is a leading apostrophe.
        if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
            || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            cell.prepend(QLatin1Char('\''));
    }
    // Quoting comes after marking, so a marked cell that holds a comma is quoted with its
    // apostrophe inside.
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n'))
        && !cell.contains(QLatin1Char('\r')))
        return cell;
    // Inner quotes are doubled: a "b" becomes "a ""b""".
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

bool BookCsvWriter::write(const BookSelection &selection, QIODevice &out, const Progress &progress) const
{
    const BookSnapshot &book = selection.book();
    // The byte-order mark comes before the header, and every row ends in CRLF.
    QString text = QString(QChar(0xFEFF)) + header().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    // Only the text columns go through textCell; the date, the two amounts and the batch number
    // are never marked or quoted.
    auto row = [&text](const QDate &day, const QString &account, const QString &kind, const QString &name,
                       const QString &group, const QString &category, const QString &lineMemo, Money amount,
                       const QString &memo, Money balance, const QString &batch) {
        text += day.toString(Qt::ISODate) + QLatin1Char(',') + textCell(account) + QLatin1Char(',') + textCell(kind)
                + QLatin1Char(',') + textCell(name) + QLatin1Char(',') + textCell(group) + QLatin1Char(',')
                + textCell(category) + QLatin1Char(',') + textCell(lineMemo) + QLatin1Char(',') + amountText(amount)
                + QLatin1Char(',') + textCell(memo) + QLatin1Char(',') + amountText(balance) + QLatin1Char(',')
                + batch + QStringLiteral("\r\n");
    };
    // An unknown FinaID gives an empty account name instead of failing.
    auto accountName = [&book](int finaId) {
        const SnapshotAccount *a = book.account(finaId);
        return a ? a->name : QString();
    };

    // An opening row uses the balance both as its amount and as its running balance.
    for (const OpeningBalance &o : selection.openings())
        row(selection.start(), accountName(o.finaId), BookJournal::kindName(BusinessKind::System),
            QStringLiteral("期初余额"), QString(), QString(), QString(), o.balance, QString(), o.balance, QString());

    const qint64 total = selection.entries().size();
    qint64 done = 0;
    for (const BookEntry &e : selection.entries()) {
        // Each entry is visited from both sides. A transfer between two selected accounts gives
        // rows for each account, each naming the other as its category. A side of -1 is skipped.
        for (const auto &[side, other] : {std::pair{e.first, e.second}, std::pair{e.second, e.first}}) {
            if (side < 0 || !selection.selected(book.batches[side].finaId))
                continue;
            const SnapshotBatch &b = book.batches[side];
            const QString account = accountName(b.finaId);
            const QString kind = BookJournal::kindName(b.kind);
            // Batch number 0 leaves the cell empty.
            const QString batchNo = b.batchNo != 0 ? QString::number(b.batchNo) : QString();
            // Only income and expense batches that have lines are split into one row per line.
            const bool lines = (b.kind == BusinessKind::Income || b.kind == BusinessKind::Expense) && b.lineCount > 0;
            if (!lines) {
                QString category;
                QString lineMemo;
                if (other >= 0)
                    category = QLatin1Char('[') + accountName(book.batches[other].finaId) + QLatin1Char(']');
                // Stock lines are joined into one memo, separated by a full-width semicolon.
                for (int i = b.firstStock; i < b.firstStock + b.stockCount; ++i) {
                    const SnapshotStockLine &l = book.stockLines[i];
                    if (!lineMemo.isEmpty())
                        lineMemo += QStringLiteral("；");
                    lineMemo += QStringLiteral("%1 %2 %3股 @%4 费用%5")
                                    .arg(l.code, l.name)
                                    .arg(l.quantity)
                                    .arg(amountText(l.price), amountText(l.fee));
                }
                row(b.when.date(), account, kind, b.name, QString(), category, lineMemo, b.amount, b.memo,
                    b.runningBal, batchNo);
            } else {
                const bool income = b.kind == BusinessKind::Income;
                // Adds up the line rows, so a remainder row can make up the batch amount. For
                // example, a batch of -100 with lines of -30 and -50 gets a last row of -20.
                Money sum;
                for (int i = b.firstLine; i < b.firstLine + b.lineCount; ++i) {
                    const SnapshotLine &l = book.lines[i];
                    const QStringList path = book.categoryPath(l.categoryId);
                    // Expense line amounts are negated: an expense line of 30 gives a row of -30.
                    const Money amount = income ? l.amount : -l.amount;
                    sum += amount;
                    // The group is the first part of the category path only when the path has more
                    // than one part. The category is always the last part.
                    row(b.when.date(), account, kind, b.name, path.size() > 1 ? path.first() : QString(),
                        path.isEmpty() ? QString() : path.last(), l.memo, amount, b.memo, b.runningBal, batchNo);
                }
                // What the lines leave of the batch's amount, so that the rows add up to it.
                if (sum != b.amount)
                    row(b.when.date(), account, kind, b.name, QString(), QString(), QString(), b.amount - sum, b.memo,
                        b.runningBal, batchNo);
            }
        }
        // The buffer goes to flush after every entry; a failure there ends the export with false.
        if (!flush(text, out))
            return false;
        ++done;
        // A false from progress stops the export at once, without the final flush.
        if (!report(progress, done, total))
            return false;
    }
    return flush(text, out, true);
}

} // namespace lumeno
