#include "core/data/Money.h"

#include <QTest>

using lumeno::Money;

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("raw");
        QTest::newRow("whole") << "12" << true << 120000LL;
        QTest::newRow("negative half") << "-12.5" << true << -125000LL;
        QTest::newRow("grouped four decimals") << "1,234.5678" << true << 12345678LL;
        QTest::newRow("blanks and trailing point") << " 3. " << true << 30000LL;
        QTest::newRow("leading point") << ".05" << true << 500LL;
        QTest::newRow("five decimals") << "1.23456" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        QTest::newRow("empty") << "  " << false << 0LL;
        QTest::newRow("sign only") << "-" << false << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << 0LL;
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
        QTest::newRow("rounding up") << 123460LL << "12.346"
                                     << "12.35"
                                     << "12.346";
        QTest::newRow("negative rounding") << -123450LL << "-12.345"
                                           << "-12.35"
                                           << "-12.345";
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
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
