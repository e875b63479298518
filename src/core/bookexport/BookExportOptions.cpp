/*
 * Maps the four export formats to their command-line keys, file suffixes and display names, and
 * maps a key back to a format.
 */
#include "core/bookexport/BookExportOptions.h"

namespace lumeno {

QString BookExportOptions::formatKey(BookFormat format)
{
    switch (format) {
    case BookFormat::Beancount: return QStringLiteral("beancount");
    case BookFormat::Ledger: return QStringLiteral("ledger");
    case BookFormat::Qif: return QStringLiteral("qif");
    case BookFormat::Csv: return QStringLiteral("csv");
    }
    // A value outside the enum gives an empty string.
    return QString();
}

bool BookExportOptions::formatFromKey(const QString &key, BookFormat *format)
{
    for (BookFormat f : {BookFormat::Beancount, BookFormat::Ledger, BookFormat::Qif, BookFormat::Csv}) {
        // Keys are compared without regard to case, so "CSV" selects Csv.
        if (key.compare(formatKey(f), Qt::CaseInsensitive) == 0) {
            *format = f;
            return true;
        }
    }
    // "hledger" and "journal" are also accepted for Ledger. When the result is false, *format is
    // left untouched.
    if (key.compare(QLatin1String("hledger"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("journal"), Qt::CaseInsensitive) == 0) {
        *format = BookFormat::Ledger;
        return true;
    }
    return false;
}

QString BookExportOptions::suffix(BookFormat format)
{
    switch (format) {
    case BookFormat::Beancount: return QStringLiteral("beancount");
    // Ledger output takes the .journal ending, not its key "ledger".
    case BookFormat::Ledger: return QStringLiteral("journal");
    case BookFormat::Qif: return QStringLiteral("qif");
    case BookFormat::Csv: return QStringLiteral("csv");
    }
    return QString();
}

QString BookExportOptions::formatText(BookFormat format)
{
    switch (format) {
    case BookFormat::Beancount: return QStringLiteral("Beancount");
    case BookFormat::Ledger: return QStringLiteral("ledger / hledger 日记账");
    case BookFormat::Qif: return QStringLiteral("QIF");
    case BookFormat::Csv: return QStringLiteral("CSV（UTF-8）");
    }
    return QString();
}

} // namespace lumeno
