/*
 * Parses, rounds and formats the fixed-point Money type by working on its raw count of
 * ten-thousandths with integer arithmetic only. Overflow in the inline operators is turned into
 * MoneyOverflow through one out-of-line thrower.
 */
#include "core/data/Money.h"

#include "core/data/MoneyOverflow.h"
#include "core/data/Rounding.h"

namespace lumeno {

namespace {
constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

void Money::overflow()
{
    throw MoneyOverflow();
}

std::optional<Money> Money::parse(const QString &text)
{
    QString s = text.trimmed();
    // Commas are removed wherever they stand, not only between digit groups, so "1,2,3" reads as
    // 123.
    s.remove(QLatin1Char(','));
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        negative = s[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    int digits = 0;
    bool inFraction = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) {
            if (inFraction)
                return std::nullopt;
            inFraction = true;
            continue;
        }
        // isDigit also accepts non-ASCII digits; the second test refuses everything above '9',
        // which leaves only '0' to '9'.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        const int d = c.unicode() - '0';
        ++digits;
        if (inFraction) {
            if (++fracDigits > 4)
                return std::nullopt;
            frac = frac * 10 + d;
        } else {
            // This keeps whole at most 922337203685469, so whole*Scale plus a four-digit fraction
            // stays inside int64.
            if (whole > (INT64_MAX / Scale - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + d;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // Short fractions are scaled up to four places: "12.5" gives 12*10000 + 5*1000 = 125000.
    std::int64_t raw = whole * Scale + frac * pow10(4 - fracDigits);
    return fromRaw(negative ? -raw : raw);
}

Money Money::fromVariant(const QVariant &v)
{
    // A NULL or invalid value reads as zero.
    if (v.isNull() || !v.isValid())
        return {};
    return fromRaw(v.toLongLong());
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    const std::int64_t unit = pow10(4 - decimals);
    // For two decimals the unit is 100: raw 12350 (1.235) becomes 124*100 = 12400 under the
    // half-away-from-zero rule.
    return fromRaw(std::int64_t(divideRounded(m_raw, unit) * unit));
}

static QString groupDigits(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString Money::toString(int decimals, bool groupThousands) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    const Money r = rounded(decimals);
    // The sign is taken off here and put back below as a "-" prefix.
    const std::int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString whole = QString::number(a / Scale);
    if (groupThousands)
        whole = groupDigits(whole);
    QString s = (r.m_raw < 0 ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0) {
        // The fraction is padded with zeros to four digits and then cut to the wanted count; the
        // rounding above has already cleared the digits that are cut.
        const QString frac = QStringLiteral("%1").arg(a % Scale, 4, 10, QLatin1Char('0'));
        s += QLatin1Char('.') + frac.left(decimals);
    }
    return s;
}

QString Money::toShortString() const
{
    QString s = toString(4);
    // Trailing zeros are trimmed only after a dot, so "100" keeps its zeros.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString Money::toDisplayString() const
{
    QString s = toString(4, true);
    // keep at least two decimals, drop trailing zeros beyond them
    while (s.endsWith(QLatin1Char('0')) && s.size() - s.indexOf(QLatin1Char('.')) > 3)
        s.chop(1);
    return s;
}

} // namespace lumeno
