/*
 * Writes QIF, one section per chosen account in the book's order. Entries are first regrouped by
 * account, so a transfer appears under both selected sides, with the other side as its category.
 * Each section holds an opening record when there is one, then a record per batch with date,
 * amount, payee, memo, category or splits. The text is flushed after each record and at the end of
 * each section.
 */
#include "core/bookexport/QifWriter.h"

#include "core/bookexport/BookJournal.h"

namespace lumeno {

QString QifWriter::field(const QString &text)
{
    QString out = text;
    // QIF is read line by line, so a break inside a value becomes a line separator character. The
    // pair is replaced first so that it gives one separator, not two.
    out.replace(QStringLiteral("\r\n"), QString(QChar(0x2028)));
    for (QChar &c : out)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar(0x2028);
    return out;
}

QString QifWriter::categoryPart(const QString &name)
{
    QString out = field(name.trimmed());
    // In a QIF category ":" divides category from subcategory, "/" starts a class, and a leading
    // "[" names a transfer account, so these become full-width forms.
    out.replace(QLatin1Char(':'), QChar(0xFF1A));
    out.replace(QLatin1Char('/'), QChar(0xFF0F));
    if (out.startsWith(QLatin1Char('[')))
        out[0] = QChar(0xFF3B);
    return out;
}

// Debt accounts are written as credit-card sections, investment accounts as other assets, and any
// other type as a bank section.
QString QifWriter::sectionType(AccountType type)
{
    switch (type) {
    case AccountType::Cash: return QStringLiteral("Cash");
    case AccountType::Bank: return QStringLiteral("Bank");
    case AccountType::Debt: return QStringLiteral("CCard");
    case AccountType::Investment: return QStringLiteral("Oth A");
    }
    return QStringLiteral("Bank");
}

bool QifWriter::write(const BookSelection &selection, QIODevice &out, const Progress &progress) const
{
    const BookSnapshot &book = selection.book();
    // The entries of each account, in time order: a transfer is listed under both.
    QHash<int, QList<std::pair<int, int>>> byAccount; // account → (batch, other batch or -1)
    // A transfer adds itself once for each selected side, each time with the other batch as
    // counterpart.
    for (const BookEntry &e : selection.entries()) {
        for (const auto &[side, other] : {std::pair{e.first, e.second}, std::pair{e.second, e.first}})
            if (side >= 0 && selection.selected(book.batches[side].finaId))
                byAccount[book.batches[side].finaId].append({side, other});
    }
    QHash<int, Money> opening;
    for (const OpeningBalance &o : selection.openings())
        opening.insert(o.finaId, o.balance);

    // An unknown category gives the "未分类" placeholder rather than an empty category.
    auto category = [&book](int id) {
        QStringList parts = book.categoryPath(id);
        for (QString &p : parts)
            p = categoryPart(p);
        return parts.isEmpty() ? QStringLiteral("未分类") : parts.join(QLatin1Char(':'));
    };
    auto accountRef = [&book](int finaId) {
        const SnapshotAccount *a = book.account(finaId);
        return QLatin1Char('[') + field(a ? a->name : QString()) + QLatin1Char(']');
    };

    const qint64 total = selection.entries().size();
    qint64 done = 0;
    for (const int finaId : selection.accountsInUse()) {
        const SnapshotAccount *account = book.account(finaId);
        const QString type = sectionType(account->type);
        QString text = QStringLiteral("!Account\nN") + field(account->name) + QStringLiteral("\nT") + type
                       + QStringLiteral("\n^\n!Type:") + type + QLatin1Char('\n');
        // The opening balance is dated on the period's start, with the account itself as its
        // category.
        if (opening.contains(finaId))
            text += QStringLiteral("D%1\nT%2\nP%3\nL%4\n^\n")
                        .arg(selection.start().toString(Qt::ISODate), amountText(opening.value(finaId)),
                             openingPayee(), accountRef(finaId));
        for (const auto &[index, other] : byAccount.value(finaId)) {
            const SnapshotBatch &b = book.batches[index];
            text += QLatin1Char('D') + b.when.date().toString(Qt::ISODate) + QStringLiteral("\nT")
                    + amountText(b.amount) + QLatin1Char('\n');
            // An opening batch is one of kind System named by openingName(); it gets the opening
            // payee and its own account as category.
            const bool opens = b.kind == BusinessKind::System && b.name == BookSnapshot::openingName();
            text += QLatin1Char('P') + (opens ? openingPayee() : field(b.name)) + QLatin1Char('\n');
            QString memo = b.memo;
            // A transfer side without a memo takes its partner's memo.
            if (other >= 0 && memo.isEmpty())
                memo = book.batches[other].memo;
            // Each stock line adds code, name, quantity, price and fee, joined with full-width
            // semicolons after any memo.
            if (isStockTrade(b.kind)) {
                QStringList trades;
                for (int i = b.firstStock; i < b.firstStock + b.stockCount; ++i) {
                    const SnapshotStockLine &l = book.stockLines[i];
                    trades << QStringLiteral("%1 %2 %3股 @%4 费用%5")
                                  .arg(l.code, l.name)
                                  .arg(l.quantity)
                                  .arg(amountText(l.price), amountText(l.fee));
                }
                memo = memo.isEmpty() ? trades.join(QStringLiteral("；"))
                                      : memo + QStringLiteral("；") + trades.join(QStringLiteral("；"));
            }
            if (!memo.isEmpty())
                text += QLatin1Char('M') + field(memo) + QLatin1Char('\n');
            // Category order of precedence: a transfer's other account, the account itself for an
            // opening, the first line's category for income or expense, and otherwise the business
            // kind's name.
            if (other >= 0) {
                text += QLatin1Char('L') + accountRef(book.batches[other].finaId) + QLatin1Char('\n');
            } else if (opens) {
                text += QLatin1Char('L') + accountRef(finaId) + QLatin1Char('\n');
            } else if ((b.kind == BusinessKind::Income || b.kind == BusinessKind::Expense) && b.lineCount > 0) {
                const bool income = b.kind == BusinessKind::Income;
                text += QLatin1Char('L') + category(book.lines[b.firstLine].categoryId) + QLatin1Char('\n');
                // Splits are written only for more than one line. Lines are stored as positive
                // numbers, so expense splits are negated to carry the batch's sign.
                if (b.lineCount > 1) {
                    for (int i = b.firstLine; i < b.firstLine + b.lineCount; ++i) {
                        const SnapshotLine &l = book.lines[i];
                        text += QLatin1Char('S') + category(l.categoryId) + QLatin1Char('\n');
                        if (!l.memo.isEmpty())
                            text += QLatin1Char('E') + field(l.memo) + QLatin1Char('\n');
                        text += QLatin1Char('$') + amountText(income ? l.amount : -l.amount) + QLatin1Char('\n');
                    }
                }
            } else {
                text += QLatin1Char('L') + categoryPart(BookJournal::kindName(b.kind)) + QLatin1Char('\n');
            }
            text += QStringLiteral("^\n");
            // Writes only once the text has grown large; a refused write ends the export.
            if (!flush(text, out))
                return false;
            ++done;
            if (!report(progress, done, total))
                return false;
        }
        // Writes what is left of the section before the next account starts.
        if (!flush(text, out, true))
            return false;
    }
    return true;
}

} // namespace lumeno
