/*
 * Prefixes an apostrophe to a cell that starts with =, +, -, @, tab or CR, unless it reads as a
 * plain number: "-12.5" stays as it is, and "=A1" becomes "'=A1".
 */
#include "core/reports/SpreadsheetText.h"

#include <QRegularExpression>

namespace lumeno {

bool SpreadsheetText::readsAsNumber(const QString &cell)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?%?$"));
    // The pattern alone also matches "-" or "%", so a digit is required as well; "-1,234.50"
    // passes and "1,23" does not.
    return !cell.isEmpty() && cell.contains(QRegularExpression(QStringLiteral("\\d")))
           && number.match(cell).hasMatch();
}

QString SpreadsheetText::neutralised(const QString &cell)
{
    if (cell.isEmpty())
        return cell;
    const QChar c = cell.front();
    const bool risky = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-')
                       || c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    if (!risky || readsAsNumber(cell))
        return cell;
    return QLatin1Char('\'') + cell;
}

} // namespace lumeno
