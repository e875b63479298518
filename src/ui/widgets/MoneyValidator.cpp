/*
 * Reads typed money text for every money editor. parse gives the amount or nothing, validate turns
 * that into Acceptable or Intermediate, and problem picks the message for refused text, checking
 * size before decimals. problemWhileTyping lets the first keys of a number pass without a message.
 */
#include "ui/widgets/MoneyValidator.h"

#include "core/data/MoneyOverflow.h"
#include "ui/widgets/InputHint.h"

#include <QRegularExpression>

namespace lumeno::ui {

MoneyValidator::MoneyValidator(int decimals, QObject *parent) : QValidator(parent), m_decimals(qBound(0, decimals, 4))
{}

QValidator::State MoneyValidator::validate(QString &input, int &) const
{
    // Refused text is Intermediate, never Invalid, so the line edit keeps it on screen.
    return parse(input, m_decimals) ? Acceptable : Intermediate;
}

std::optional<Money> MoneyValidator::parse(const QString &text, int decimals)
{
    if (text.trimmed().isEmpty())
        return Money();
    const auto m = Money::parse(text);
    // The amount must survive rounding to the set decimals unchanged: with two decimals "1.50"
    // passes, while "1.235" changes on rounding and is refused.
    if (!m || m->rounded(decimals) != *m || m->exceedsLimit())
        return std::nullopt;
    return m;
}

bool MoneyValidator::isTooLarge(const QString &text)
{
    const auto m = Money::parse(text);
    if (m)
        return m->exceedsLimit();
    // A plain number the exact type cannot even hold.
    static const QRegularExpression plain(QStringLiteral("^[+-]?0*(\\d*)(\\.\\d*)?$"));
    QString s = text.trimmed();
    s.remove(QLatin1Char(','));
    const QRegularExpressionMatch match = plain.match(s);
    // Leading zeros are not counted and commas are dropped first, so "1,000,000,000,000" gives 13
    // integer digits and is too large.
    return match.hasMatch() && match.capturedLength(1) > 12;
}

QString MoneyValidator::problem(const QString &text, int decimals)
{
    if (parse(text, decimals))
        return {};
    if (isTooLarge(text))
        return MoneyOverflow::tooLargeMessage();
    // Money::parse read this text, yet parse refused it and it is not too large, so the only
    // reason left is too many decimals.
    return Money::parse(text) ? InputHint::tooManyDecimals(decimals) : InputHint::notANumber();
}

QString MoneyValidator::problemWhileTyping(const QString &text, int decimals)
{
    static const QStringList starts
        = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."), QStringLiteral("-."), QStringLiteral("+.")};
    if (starts.contains(text.trimmed()))
        return {};
    return problem(text, decimals);
}

} // namespace lumeno::ui
