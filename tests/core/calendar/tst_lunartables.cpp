/*
 * Checks the compact lunar tables against the lunargen program that produces them. The committed
 * table source must match its output byte for byte, and every day it computes must read back the
 * same code through LunarCode. A few year records and one row of solar terms are pinned to fixed
 * bytes. Each year has a four-byte record in kLunarYearTable and twelve bytes in the flat
 * kSolarTermTable, both indexed from kFirstTableYear.
 */
#include "core/calendar/Lunar.h"
#include "core/calendar/LunarTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace lumeno::calendar;

namespace {

// The generator is built into the same folder as the tests.
QByteArray RunGenerator(const QStringList &arguments)
{
    QProcess generator;
    generator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lunargen"), arguments);
    // A start failure, a sixty-second timeout, a crash or a nonzero exit all give an empty result,
    // which the callers then fail on; stderr is printed to show why.
    if (!generator.waitForFinished(60000) || generator.exitStatus() != QProcess::NormalExit
        || generator.exitCode() != 0) {
        qWarning("lunargen failed: %s %s", qPrintable(generator.errorString()),
                 generator.readAllStandardError().constData());
        return {};
    }
    return generator.readAllStandardOutput();
}

} // namespace

class TestLunarTables : public QObject
{
    Q_OBJECT
private slots:
    void committedTablesAreTheGeneratorsOutput()
    {
        const QByteArray generated = RunGenerator({});
        QVERIFY(!generated.isEmpty());
        QFile committed(QStringLiteral(LUMENO_TEST_DATA_DIR "/../src/core/calendar/LunarTables.cpp"));
        QVERIFY(committed.open(QIODevice::ReadOnly));
        // The comparison is of raw bytes, so any difference in spacing or line endings between the
        // committed file and the generator output fails here.
        QVERIFY2(committed.readAll() == generated,
                 "src/core/calendar/LunarTables.cpp differs from what lunargen prints; regenerate it");
    }

    // The computed calendar, day by day, read back through the compact tables.
    void tablesReadAsComputed()
    {
        const QByteArray days = RunGenerator({QStringLiteral("--days")});
        int checked = 0;
        for (const QByteArray &line : days.split('\n')) {
            if (line.isEmpty())
                continue;
            // Each line is the date as yyyyMMdd and the code, separated by one space.
            const QList<QByteArray> parts = line.split(' ');
            QCOMPARE(parts.size(), 2);
            const QDate date = QDate::fromString(QString::fromLatin1(parts[0]), QStringLiteral("yyyyMMdd"));
            QVERIFY(date.isValid());
            if (LunarCode(date) != parts[1].toInt())
                QFAIL(qPrintable(QStringLiteral("%1: tables give %2, computed %3")
                                     .arg(date.toString(Qt::ISODate))
                                     .arg(LunarCode(date))
                                     .arg(QString::fromLatin1(parts[1]))));
            ++checked;
        }
        // Every day of the range must appear once: 150 years plus 37 leap days give 54787 lines,
        // and an empty generator output stops at zero and fails.
        QCOMPARE(checked, QDate(1901, 1, 1).daysTo(QDate(2050, 12, 31)) + 1);
    }

    void knownYearRecords_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("1901") << 1901 << QByteArray::fromHex("0B52BA00");
        QTest::newRow("2000") << 2000 << QByteArray::fromHex("19B25B00");
        QTest::newRow("2001, leap 4th month") << 2001 << QByteArray::fromHex("876A5704");
        QTest::newRow("2017, leap 6th month") << 2017 << QByteArray::fromHex("84A95D06");
        QTest::newRow("2020, leap 4th month") << 2020 << QByteArray::fromHex("87BA5504");
        QTest::newRow("2034, starts in a leap month") << 2034 << QByteArray::fromHex("0B52B600");
        QTest::newRow("2050, last year") << 2050 << QByteArray::fromHex("882AD803");
    }
    void knownYearRecords()
    {
        QFETCH(int, year);
        QFETCH(QByteArray, record);
        // Records are four bytes each, one per year counted from kFirstTableYear.
        const auto &r = kLunarYearTable[static_cast<std::size_t>(year - kFirstTableYear)];
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.data()), 4).toHex(), record.toHex());
    }

    void solarTermsOf2000()
    {
        // The table is flat with twelve bytes per year, so a year's row starts at twelve times its
        // offset from kFirstTableYear.
        const auto *row = kSolarTermTable.data() + (2000 - kFirstTableYear) * 12;
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(row), 12).toHex(),
                 QByteArray::fromHex("96B4A5B5A6A6878888788786").toHex());
    }
};

QTEST_GUILESS_MAIN(TestLunarTables)
#include "tst_lunartables.moc"
