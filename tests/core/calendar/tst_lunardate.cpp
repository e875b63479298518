// Holds the lunar month, leap flag and day of every day of 1901-2050 against an independent
// implementation, Debian's python3-lunardate.

#include "core/calendar/Lunar.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace lumeno::calendar;

namespace {

// Debian's interpreter sees Debian's python3-lunardate; another python3 earlier on the
// PATH (a virtual environment, pyenv) may not.
QString PythonWithLunardate()
{
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        if (candidate.startsWith(u'/') && !QFileInfo::exists(candidate))
            continue;
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import lunardate")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

struct Range {
    QDate first;
    QDate last;
};

} // namespace

class TestLunardate : public QObject
{
    Q_OBJECT
private slots:
    void everyDayAgrees()
    {
        const QString python = PythonWithLunardate();
        if (python.isEmpty())
            QFAIL("no python3 with the lunardate module; scripts/install-deps.sh installs python3-lunardate");

        QProcess script;
        script.start(python, {QStringLiteral(LUMENO_TEST_DATA_DIR "/core/calendar/lunardate_days.py")});
        QVERIFY(script.waitForFinished(120000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());

        QList<Range> disagreements;
        int compared = 0;
        for (const QByteArray &line : script.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.split(' ');
            QCOMPARE(parts.size(), 2);
            const QDate date = QDate::fromString(QString::fromLatin1(parts[0]), QStringLiteral("yyyyMMdd"));
            QVERIFY(date.isValid());
            ++compared;
            if (LunarCode(date) == parts[1].toInt())
                continue;
            if (!disagreements.isEmpty() && disagreements.last().last.addDays(1) == date)
                disagreements.last().last = date;
            else
                disagreements.append({date, date});
        }
        QCOMPARE(compared, QDate(1901, 1, 1).daysTo(QDate(2050, 12, 31)) + 1);

        // The only disagreements are two months where lunardate's table starts the 11th
        // month a day late, though the new moon falls hours before midnight (20:30 and
        // 16:12 UTC+8); tools/lunargen/Corrections.h keeps the computed dates.
        QStringList found;
        for (const Range &r : disagreements)
            found.append(r.first.toString(Qt::ISODate) + QStringLiteral("..") + r.last.toString(Qt::ISODate));
        const QStringList expected = {
            QStringLiteral("1954-11-25..1954-12-24"),
            QStringLiteral("1956-12-02..1956-12-31"),
        };
        QCOMPARE(found, expected);
    }
};

QTEST_GUILESS_MAIN(TestLunardate)
#include "tst_lunardate.moc"
