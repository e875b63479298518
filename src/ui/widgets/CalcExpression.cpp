/*
 * Evaluates calculator text by recursive descent over fixed-point Money. evaluate() drops
 * whitespace and maps the typographic operators to ASCII. expression() adds and subtracts terms,
 * term() multiplies and divides factors, and factor() reads signs, brackets and numbers. Each
 * binary step runs in 128-bit integers on the raw scaled values and is narrowed back by fitted(),
 * so an overflow yields nothing rather than wrapping. The whole text must be consumed or the
 * result is refused.
 */
#include "ui/widgets/CalcExpression.h"

#include "core/data/Rounding.h"

#include <limits>

namespace lumeno::ui {

namespace {

using Wide = __int128;

std::optional<Money> fitted(Wide raw)
{
    // The lower bound is minus the maximum rather than the minimum, so the one extra negative
    // 64-bit value is refused too and every accepted result can still be negated.
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < -std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return Money::fromRaw(std::int64_t(raw));
}

QChar normalised(QChar c)
{
    switch (c.unicode()) {
    case 0x00D7: // ×
        return QLatin1Char('*');
    case 0x00F7: // ÷
        return QLatin1Char('/');
    case 0x2212: // −
        return QLatin1Char('-');
    case 0xFF08: // （
        return QLatin1Char('(');
    case 0xFF09: // ）
        return QLatin1Char(')');
    default: return c;
    }
}

} // namespace

std::optional<Money> CalcExpression::evaluate(const QString &text)
{
    QString plain;
    for (QChar c : text) {
        if (!c.isSpace())
            plain += normalised(c);
    }
    if (plain.isEmpty())
        return std::nullopt;
    CalcExpression calc(plain);
    const auto result = calc.expression();
    // A leftover such as the ")" in "2)" leaves m_pos at 1 of 2, so the whole line is refused.
    if (!result || calc.m_pos != calc.m_text.size())
        return std::nullopt;
    return result;
}

QChar CalcExpression::peek()
{
    return m_pos < m_text.size() ? m_text[m_pos] : QChar();
}

std::optional<Money> CalcExpression::expression()
{
    auto left = term();
    while (left && (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))) {
        const bool minus = m_text[m_pos++] == QLatin1Char('-');
        const auto right = term();
        if (!right)
            return std::nullopt;
        left = fitted(Wide(left->raw()) + (minus ? -Wide(right->raw()) : Wide(right->raw())));
    }
    return left;
}

std::optional<Money> CalcExpression::term()
{
    auto left = factor();
    while (left && (peek() == QLatin1Char('*') || peek() == QLatin1Char('/'))) {
        const bool divide = m_text[m_pos++] == QLatin1Char('/');
        const auto right = factor();
        if (!right)
            return std::nullopt;
        if (divide) {
            if (right->isZero())
                return std::nullopt;
            // The dividend is scaled up first so the quotient keeps its decimals: 1 ÷ 3 gives
            // 0.3333 at four decimals.
            left = fitted(divideRounded(Wide(left->raw()) * Money::Scale, right->raw()));
        } else {
            // raw(2.5) times raw(3) carries Scale twice, so dividing by Scale once leaves
            // raw(7.5).
            left = fitted(divideRounded(Wide(left->raw()) * right->raw(), Money::Scale));
        }
    }
    return left;
}

std::optional<Money> CalcExpression::factor()
{
    const QChar c = peek();
    if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
        ++m_pos;
        const auto inner = factor();
        if (!inner)
            return std::nullopt;
        // Signs recurse into factor(), so "--2" is 2 and "-(1+2)" is -3, and a sign binds tighter
        // than × and ÷.
        return c == QLatin1Char('-') ? -*inner : *inner;
    }
    if (c == QLatin1Char('(')) {
        ++m_pos;
        const auto inner = expression();
        if (!inner || peek() != QLatin1Char(')'))
            return std::nullopt;
        ++m_pos;
        return inner;
    }
    // A number is read the way every money field reads one.
    const int start = m_pos;
    while (m_pos < m_text.size()
           && ((m_text[m_pos] >= QLatin1Char('0') && m_text[m_pos] <= QLatin1Char('9'))
               || m_text[m_pos] == QLatin1Char('.') || m_text[m_pos] == QLatin1Char(',')))
        ++m_pos;
    // An operator or bracket where a number should stand, as in "3*)", ends here with nothing.
    if (m_pos == start)
        return std::nullopt;
    return Money::parse(m_text.mid(start, m_pos - start));
}

} // namespace lumeno::ui
