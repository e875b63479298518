/*
 * Writes the journal form from a BookJournal. Transactions and month-end assertions are built into
 * one byte buffer during the walk, and the walk records which accounts and commodities appear. The
 * declarations use those records and are written before the buffer.
 */
#include "core/bookexport/JournalWriter.h"

#include "core/bookexport/BookJournal.h"


namespace lumeno {

namespace {

QString symbolText(const QString &symbol)
{
    // Symbols such as "S600519" contain digits, which the journal reads as part of an amount
    // unless the symbol is quoted.
    return QLatin1Char('"') + symbol + QLatin1Char('"');
}

} // namespace

QString JournalWriter::component(const QString &name)
{
    QString out;
    // Any run of blanks or control characters becomes one space, because two spaces in a row would
    // end the account name.
    for (const QChar c : name) {
        if (c == QLatin1Char(':'))
            out += QChar(0xFF1A);
        else if (c == QLatin1Char(';'))
            out += QChar(0xFF1B);
        else if (c.isSpace() || c.category() == QChar::Other_Control) {
            if (!out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
        } else
            out += c;
    }
    out = out.trimmed();
    // Only the first character matters here: a name in front of the account starting with "(" or
    // "[" would read as a virtual posting.
    if (out.startsWith(QLatin1Char('(')))
        out[0] = QChar(0xFF08);
    else if (out.startsWith(QLatin1Char('[')))
        out[0] = QChar(0xFF3B);
    // A name of only blanks gives a placeholder, so no part of an account name is empty.
    return out.isEmpty() ? QStringLiteral("未命名") : out;
}

QString JournalWriter::oneLine(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char(';'))
            out += QChar(0xFF1B);
        else if (c == QLatin1Char('|'))
            out += QChar(0xFF5C);
        else if (c.isSpace() || c.category() == QChar::Other_Control) {
            if (!out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
        } else
            out += c;
    }
    return out.trimmed();
}

bool JournalWriter::write(const BookSelection &selection, QIODevice &out, const Progress &progress) const
{
    const BookJournal journal(selection);

    // Names are made once with this class's escaping, and accounts two names would share are
    // already told apart.
    const QStringList names = journal.accountNames(&JournalWriter::component);

    QByteArray body;
    QList<bool> used(journal.accounts().size(), false);
    QList<bool> commodityUsed(journal.commodities().size(), false);
    const qint64 total = selection.entries().size();
    qint64 done = 0;
    bool stopped = false;
    QString text;
    journal.walk(
        [&](const JournalEntry &e) {
            // The walk cannot be broken off, so after a stop the remaining entries are skipped.
            if (stopped)
                return;
            text = e.when.date().toString(Qt::ISODate) + QStringLiteral(" * ");
            const QString payee = oneLine(e.payee);
            const QString note = oneLine(e.narration);
            // The payee and note are joined with " | " only when there is a note.
            text += note.isEmpty() ? payee : payee + QStringLiteral(" | ") + note;
            text += QStringLiteral("\n    ; 类型: ") + e.kind + QLatin1Char('\n');
            for (const JournalPosting &p : e.postings) {
                used[p.account] = true;
                text += QStringLiteral("    ") + names[p.account] + QStringLiteral("  ");
                // Share postings give units at their cost per share; money postings give the
                // amount in CNY.
                if (p.commodity >= 0) {
                    commodityUsed[p.commodity] = true;
                    text += QString::number(p.units) + QLatin1Char(' ')
                            + symbolText(journal.commodities()[p.commodity].symbol) + QStringLiteral(" @ ")
                            + amountText(p.unitCost) + QStringLiteral(" CNY");
                } else {
                    text += amountText(p.amount) + QStringLiteral(" CNY");
                }
                if (!p.memo.isEmpty())
                    text += QStringLiteral("  ; ") + oneLine(p.memo);
                text += QLatin1Char('\n');
            }
            text += QLatin1Char('\n');
            body += text.toUtf8();
            ++done;
            if (!report(progress, done, total))
                stopped = true;
        },
        [&](const QDate &day, const QList<BalanceCheck> &checks) {
            // A transaction of no amount after the day's entries, asserting each balance.
            text = day.toString(Qt::ISODate) + QStringLiteral(" * 月末余额\n");
            // Each line posts 0 CNY with a balance assertion after "=", so the check moves nothing
            // and only asserts the balance.
            for (const BalanceCheck &c : checks) {
                const int a = journal.accountOf(c.finaId);
                used[a] = true;
                text += QStringLiteral("    ") + names[a] + QStringLiteral("  0 CNY = ") + c.balance.toString(4, false)
                        + QStringLiteral(" CNY\n");
            }
            body += text.toUtf8() + '\n';
        });
    if (stopped)
        return false;

    // Declaring CNY with a sample of four decimals sets how its amounts are shown.
    QString head = QStringLiteral("; Lumeno 账本导出\n\ncommodity 1000.0000 CNY\n");
    for (int i = 0; i < journal.commodities().size(); ++i)
        if (commodityUsed[i]) {
            const JournalCommodity &c = journal.commodities()[i];
            head += QStringLiteral("commodity 1. ") + symbolText(c.symbol) + QStringLiteral("  ; ")
                    + oneLine(c.code + QLatin1Char(' ') + c.name) + QLatin1Char('\n');
        }
    head += QLatin1Char('\n');
    for (int i = 0; i < journal.accounts().size(); ++i)
        if (used[i])
            head += QStringLiteral("account ") + names[i] + QStringLiteral("  ; ")
                    + oneLine(journal.accounts()[i].label) + QLatin1Char('\n');
    head += QLatin1Char('\n');
    const QByteArray headBytes = head.toUtf8();
    // The head goes first because it lists only the accounts and commodities the walk marked as
    // used.
    return out.write(headBytes) == headBytes.size() && out.write(body) == body.size();
}

} // namespace lumeno
