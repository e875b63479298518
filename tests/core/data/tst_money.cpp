/*
 * Pins down the fixed-point Money type: parsing text into a raw count of ten-thousandths,
 * formatting in three styles, arithmetic that throws MoneyOverflow instead of wrapping, and the
 * limit of 9999999999999999 raw, shown to users as 999,999,999,999.9999. Each test is
 * table-driven: a _data slot fills the rows, and its partner fetches and checks them.
 */
#include "core/data/Money.h"
#include "core/data/MoneyOverflow.h"

#include <QTest>

using lumeno::Money;
using lumeno::MoneyOverflow;

namespace {
// The qlonglong extremes, used to put sums and differences exactly at or one step past the edge.
constexpr qlonglong kMax = std::numeric_limits<qlonglong>::max();
constexpr qlonglong kMin = std::numeric_limits<qlonglong>::min();
} // namespace

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("raw");
        // Raw values are units of one ten-thousandth: "12" becomes 120000 and ".05" becomes 500.
        QTest::newRow("whole") << "12" << true << 120000LL;
        QTest::newRow("negative half") << "-12.5" << true << -125000LL;
        // Commas are accepted as grouping; at most four decimals are allowed, so "1.23456" is
        // refused rather than rounded.
        QTest::newRow("grouped four decimals") << "1,234.5678" << true << 12345678LL;
        QTest::newRow("blanks and trailing point") << " 3. " << true << 30000LL;
        QTest::newRow("leading point") << ".05" << true << 500LL;
        QTest::newRow("five decimals") << "1.23456" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        QTest::newRow("empty") << "  " << false << 0LL;
        QTest::newRow("sign only") << "-" << false << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << 0LL;
        // Only ASCII digits count; a full-width digit is refused.
        QTest::newRow("full-width digit") << QStringLiteral("１") << false << 0LL;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, raw);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->raw(), raw);
    }

    void format_data()
    {
        QTest::addColumn<qlonglong>("raw");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("twoDecimals");
        QTest::addColumn<QString>("display");
        QTest::newRow("hundred") << 1000000LL << "100"
                                 << "100.00"
                                 << "100.00";
        QTest::newRow("half") << 5000LL << "0.5"
                              << "0.50"
                              << "0.50";
        // 123460 raw is 12.3460: the short form drops the trailing zero, two decimals rounds to
        // 12.35, and display keeps the three significant decimals.
        QTest::newRow("rounding up") << 123460LL << "12.346"
                                     << "12.35"
                                     << "12.346";
        // Halves round away from zero: -12.345 becomes -12.35.
        QTest::newRow("negative rounding") << -123450LL << "-12.345"
                                           << "-12.35"
                                           << "-12.345";
        // Only the display form groups thousands; it also keeps at least two decimals, as the half
        // and zero rows show.
        QTest::newRow("thousands") << 12345678900LL << "1234567.89"
                                   << "1234567.89"
                                   << "1,234,567.89";
        QTest::newRow("zero") << 0LL << "0"
                              << "0.00"
                              << "0.00";
    }
    void format()
    {
        QFETCH(qlonglong, raw);
        QFETCH(QString, shortText);
        QFETCH(QString, twoDecimals);
        QFETCH(QString, display);
        const Money m = Money::fromRaw(raw);
        QCOMPARE(m.toShortString(), shortText);
        QCOMPARE(m.toString(2), twoDecimals);
        QCOMPARE(m.toDisplayString(), display);
    }

    // Sums and products that leave the exact type throw instead of wrapping around.
    void arithmeticRefusesToWrap_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qlonglong>("result");
        // 9e18 plus 9e18 is past the qlonglong maximum of about 9.22e18.
        QTest::newRow("two large lines") << "+" << 9000000000000000000LL << 9000000000000000000LL << false << 0LL;
        QTest::newRow("sum at the edge") << "+" << kMax - 1 << 1LL << true << kMax;
        // kMin + 5 - 6 is one below kMin.
        QTest::newRow("difference below the edge") << "-" << kMin + 5 << 6LL << false << 0LL;
        QTest::newRow("difference") << "-" << 5LL << 7LL << true << -2LL;
        // Negating kMin or taking its absolute value has no qlonglong result, since kMax is kMin's
        // magnitude minus one.
        QTest::newRow("negated minimum") << "neg" << kMin << 0LL << false << 0LL;
        QTest::newRow("absolute minimum") << "abs" << kMin << 0LL << false << 0LL;
        // The multiplier is a plain integer quantity, not Money: 9999999999999999 times 1000 is
        // about 1e19, past the maximum.
        QTest::newRow("price times quantity") << "*" << 9999999999999999LL << 1000LL << false << 0LL;
        // 12.5 times 3 is 37.5, raw 375000.
        QTest::newRow("small product") << "*" << 125000LL << 3LL << true << 375000LL;
        QTest::newRow("adding in place") << "+=" << kMax << kMax << false << 0LL;
        QTest::newRow("taking in place") << "-=" << kMin << 1LL << false << 0LL;
    }
    void arithmeticRefusesToWrap()
    {
        QFETCH(QString, op);
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(bool, fits);
        QFETCH(qlonglong, result);
        const Money x = Money::fromRaw(a);
        const Money y = Money::fromRaw(b);
        auto compute = [&]() -> Money {
            if (op == QLatin1String("+"))
                return x + y;
            if (op == QLatin1String("-"))
                return x - y;
            if (op == QLatin1String("neg"))
                return -x;
            if (op == QLatin1String("abs"))
                return x.abs();
            if (op == QLatin1String("*"))
                return x * b;
            Money m = x;
            // The compound operators return the updated value, so their result is checked the same
            // way.
            return op == QLatin1String("+=") ? (m += y) : (m -= y);
        };
        if (fits)
            QCOMPARE(compute().raw(), result);
        else
            QVERIFY_THROWS_EXCEPTION(MoneyOverflow, compute());
    }

    void limit_data()
    {
        QTest::addColumn<qlonglong>("raw");
        QTest::addColumn<bool>("exceeds");
        // The limit is 9999999999999999 raw, 999,999,999,999.9999 in money; one raw unit past it
        // either way exceeds it, well inside the qlonglong range.
        QTest::newRow("the limit") << 9999999999999999LL << false;
        QTest::newRow("minus the limit") << -9999999999999999LL << false;
        QTest::newRow("just above") << 10000000000000000LL << true;
        QTest::newRow("just below minus") << -10000000000000000LL << true;
        QTest::newRow("a large line") << 9000000000000000000LL << true;
    }
    void limit()
    {
        QFETCH(qlonglong, raw);
        QFETCH(bool, exceeds);
        QCOMPARE(Money::fromRaw(raw).exceedsLimit(), exceeds);
        if (exceeds)
            QVERIFY_THROWS_EXCEPTION(MoneyOverflow, MoneyOverflow::withinLimit(Money::fromRaw(raw)));
        QCOMPARE(MoneyOverflow::tooLargeMessage(), QStringLiteral("金额不能超过 999,999,999,999.9999"));
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
