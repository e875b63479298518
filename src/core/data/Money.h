#pragma once
// An exact amount of money in units of 1/10000, as the book stores it.
// No floating point is involved in arithmetic, parsing or formatting.

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace lumeno {

class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw)
    {
        Money m;
        m.m_raw = raw;
        return m;
    }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * Scale); }

    // Parses "12", "-12.5", "1,234.5678", " 3. ". More than four decimals is refused,
    // as is anything that is not a plain decimal number.
    static std::optional<Money> parse(const QString &text);
    // Reads a database value: an INTEGER column holds the raw count; NULL reads as 0.
    static Money fromVariant(const QVariant &v);

    // The largest amount a user may type (999,999,999,999.9999): far above any personal
    // sum, far below what the type can add up over a whole book.
    static constexpr Money limit() { return fromRaw(9'999'999'999'999'999); }
    constexpr bool exceedsLimit() const { return m_raw > limit().m_raw || m_raw < -limit().m_raw; }

    constexpr std::int64_t raw() const { return m_raw; }
    QVariant toVariant() const { return QVariant::fromValue<qlonglong>(m_raw); }

    // Rounded half away from zero to the given number of decimals (0..4).
    Money rounded(int decimals) const;
    Money abs() const { return m_raw < 0 ? -*this : *this; }
    bool isZero() const { return m_raw == 0; }

    // "1234.5" style: the shortest text that gives the value back.
    QString toShortString() const;
    // Fixed number of decimals, rounded; optional thousands separators ("1,234.50").
    QString toString(int decimals = 2, bool groupThousands = false) const;
    // The grid format "###,0.00##": grouped, at least two and at most four decimals.
    QString toDisplayString() const;

    // Sums and products that do not fit throw MoneyOverflow (core/data/MoneyOverflow.h)
    // rather than wrap.
    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator+(Money o) const
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            overflow();
        return fromRaw(r);
    }
    constexpr Money operator-(Money o) const
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            overflow();
        return fromRaw(r);
    }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // Quantity times a price: exact, since a quantity is whole.
    constexpr Money operator*(std::int64_t n) const
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(m_raw, n, &r))
            overflow();
        return fromRaw(r);
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    [[noreturn]] static void overflow();

    std::int64_t m_raw = 0;
};

} // namespace lumeno

Q_DECLARE_METATYPE(lumeno::Money)
