/*
 * Turns a book selection into Beancount text in two passes. The journal walk first builds the
 * body: one transaction per entry with its postings, and a block of balance assertions for each
 * check date. While it does so, it records the first day each account and commodity is used. The
 * header, with its options, commodity directives and open directives, is built only afterwards
 * from those first days. Account name parts go through component and free text through quoted. The
 * header is written to the device before the body, and a stop from the progress callback ends the
 * export before anything is written.
 */
#include "core/bookexport/BeancountWriter.h"

#include "core/bookexport/BookJournal.h"


namespace lumeno {

namespace {

bool isLetter(char32_t c)
{
    return QChar::isLetter(c);
}

// Allowed as a first character: an ASCII capital or digit, or any character Qt classes as an
// uppercase letter or a decimal digit.
bool canBegin(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || QChar::category(c) == QChar::Letter_Uppercase
           || QChar::category(c) == QChar::Number_DecimalDigit;
}

// Allowed after the first character: a hyphen, a letter of any case or script, or a decimal digit.
bool canFollow(char32_t c)
{
    return c == U'-' || (c >= U'0' && c <= U'9') || isLetter(c) || QChar::category(c) == QChar::Number_DecimalDigit;
}

} // namespace

// Each character that cannot follow becomes a hyphen, a run of them collapses into one, and
// hyphens are cut from both ends. For example, "a b!c" gives "a-b-c", which starts in lower case
// and so becomes "X-a-b-c".
QString BeancountWriter::component(const QString &name)
{
    QString out;
    // toUcs4 makes characters outside the basic plane get tested whole, not as surrogate halves.
    const QList<uint> points = name.trimmed().toUcs4();
    for (const uint c : points) {
        if (canFollow(c))
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        else if (!out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    // A name with nothing usable left, such as "!!", becomes "X".
    if (out.isEmpty())
        return QStringLiteral("X");
    // out is not empty here, so it has a first code point.
    if (!canBegin(out.toUcs4().first()))
        out.prepend(QStringLiteral("X-"));
    return out;
}

QString BeancountWriter::quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        // Only quotes and backslashes are escaped; line breaks pass through unchanged.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

bool BeancountWriter::write(const BookSelection &selection, QIODevice &out, const Progress &progress) const
{
    const BookJournal journal(selection);

    // Indexed like journal.accounts(); accountNames makes each name unique.
    const QStringList names = journal.accountNames(&BeancountWriter::component);

    QByteArray body;
    // An invalid date means the account or commodity is unused so far. The walk fills in first
    // days, and the header reads them for the open and commodity directives.
    QList<QDate> firstUse(journal.accounts().size());
    QList<QDate> commodityFirstUse(journal.commodities().size());
    const qint64 total = selection.entries().size();
    qint64 done = 0;
    // Once the callback says stop, later entries return at once at the top of the lambda, because
    // walk itself cannot stop early.
    bool stopped = false;
    QString text;
    journal.walk(
        [&](const JournalEntry &e) {
            if (stopped)
                return;
            const QDate day = e.when.date();
            const QString date = day.toString(Qt::ISODate);
            // The header line holds the date, the "*" flag, the payee and the narration, followed
            // by a kind metadata line.
            text = date + QStringLiteral(" * ") + quoted(e.payee) + QLatin1Char(' ') + quoted(e.narration)
                   + QStringLiteral("\n  kind: ") + quoted(e.kind) + QLatin1Char('\n');
            for (const JournalPosting &p : e.postings) {
                // The first day an account is used becomes its open date; later days do not change
                // it.
                if (!firstUse[p.account].isValid())
                    firstUse[p.account] = day;
                text += QStringLiteral("  ") + names[p.account] + QStringLiteral("  ");
                // A stock posting is written as units of the commodity with the per-share cost in
                // braces. Every other posting is a plain CNY amount.
                if (p.commodity >= 0) {
                    if (!commodityFirstUse[p.commodity].isValid())
                        commodityFirstUse[p.commodity] = day;
                    text += QString::number(p.units) + QLatin1Char(' ') + journal.commodities()[p.commodity].symbol
                            + QStringLiteral(" {") + amountText(p.unitCost) + QStringLiteral(" CNY}");
                } else {
                    text += amountText(p.amount) + QStringLiteral(" CNY");
                }
                text += QLatin1Char('\n');
                if (!p.memo.isEmpty())
                    text += QStringLiteral("    memo: ") + quoted(p.memo) + QLatin1Char('\n');
            }
            text += QLatin1Char('\n');
            body += text.toUtf8();
            ++done;
            if (!report(progress, done, total))
                stopped = true;
        },
        [&](const QDate &day, const QList<BalanceCheck> &checks) {
            // An assertion holds at the beginning of its day: the day after the month's end.
            const QString date = day.addDays(1).toString(Qt::ISODate);
            // Cleared because the checks are appended with +=, while the entry lambda reassigns
            // text whole.
            text.clear();
            for (const BalanceCheck &c : checks)
                text += date + QStringLiteral(" balance ") + names[journal.accountOf(c.finaId)] + QStringLiteral("  ")
                        + c.balance.toString(4, false) + QStringLiteral(" CNY\n");
            body += text.toUtf8() + '\n';
        });
    // Nothing has reached the device yet, so a stop leaves out untouched.
    if (stopped)
        return false;

    QString head;
    head += QStringLiteral("; Lumeno 账本导出\n");
    head += QStringLiteral("option \"title\" \"Lumeno\"\n");
    head += QStringLiteral("option \"operating_currency\" \"CNY\"\n\n");
    // An account whose balance checks name it is open from its first entry or the period's start.
    for (const BalanceCheck &c : selection.checks()) {
        const int a = journal.accountOf(c.finaId);
        // An account that is checked but unused, or first used after the check's day, gets its
        // open date moved back so the open never comes after the assertion. Without a period
        // start, the check's own day is used.
        if (!firstUse[a].isValid() || firstUse[a] > c.day)
            firstUse[a] = selection.start().isValid() ? selection.start() : c.day;
    }
    // CNY is declared on the period start, or on a fixed early date when the selection has no
    // start.
    const QDate earliest = selection.start().isValid() ? selection.start() : QDate(2000, 1, 1);
    head += earliest.toString(Qt::ISODate) + QStringLiteral(" commodity CNY\n");
    for (int i = 0; i < journal.commodities().size(); ++i) {
        // Only commodities that some posting used get a directive.
        if (!commodityFirstUse[i].isValid())
            continue;
        const JournalCommodity &c = journal.commodities()[i];
        head += commodityFirstUse[i].toString(Qt::ISODate) + QStringLiteral(" commodity ") + c.symbol
                + QStringLiteral("\n  code: ") + quoted(c.code) + QStringLiteral("\n  name: ") + quoted(c.name)
                + QLatin1Char('\n');
    }
    head += QLatin1Char('\n');
    for (int i = 0; i < journal.accounts().size(); ++i) {
        // An account with no postings and no checks gets no open directive.
        if (!firstUse[i].isValid())
            continue;
        const JournalAccount &a = journal.accounts()[i];
        head += firstUse[i].toString(Qt::ISODate) + QStringLiteral(" open ") + names[i];
        // Only the stock accounts from BookJournal have a two-part path under Assets that begins
        // with "Stocks". They are limited to their own symbol instead of CNY.
        if (a.path.size() == 2 && a.path.first() == QLatin1String("Stocks") && a.root == JournalAccount::Assets)
            // Sales are booked at the average cost the book keeps, whatever lots they meet.
            head += QLatin1Char(' ') + a.path.last() + QStringLiteral(" \"NONE\"");
        else
            head += QStringLiteral(" CNY");
        head += QStringLiteral("\n  name: ") + quoted(a.label) + QStringLiteral("\n");
    }
    head += QLatin1Char('\n');
    const QByteArray headBytes = head.toUtf8();
    // The header is written first and then the body. The result is true only when both writes take
    // every byte.
    return out.write(headBytes) == headBytes.size() && out.write(body) == body.size();
}

} // namespace lumeno
