/*
 * Checks the desktop launchers written by CreateQuickLaunchShortcut and the sweep done by
 * RemoveStaleShortcuts, each working in a temporary folder. Two helpers read a launcher back the
 * way a desktop environment would, first the string escapes and then the quoted Exec arguments.
 * The first test uses them to show that titles, paths and arguments holding newlines, quotes,
 * backslashes or percent signs add no keys and split back into exactly the program and its
 * arguments. The other slots check that a portable book gets its own launcher and that only
 * launchers of vanished book folders are removed.
 */
#include "core/desktop/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

namespace {

// Reads a launcher back as a desktop environment does: one key per line, string escapes,
// then the Exec value split into its quoted arguments with %% as a plain percent sign.
QString unescapeValue(const QString &v)
{
    QString out;
    for (int i = 0; i < v.size(); ++i) {
        // A plain character, or a backslash that ends the string, is copied as it is.
        if (v[i] != QLatin1Char('\\') || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar c = v[++i];
        // \n, \t, \r and \s become newline, tab, carriage return and space, and any other escaped
        // character stands for itself, so an escaped backslash gives one backslash.
        out += c == QLatin1Char('n')   ? QStringLiteral("\n")
               : c == QLatin1Char('t') ? QStringLiteral("\t")
               : c == QLatin1Char('r') ? QStringLiteral("\r")
               : c == QLatin1Char('s') ? QStringLiteral(" ")
                                       : QString(c);
    }
    return out;
}

// Inside quotes a backslash takes the next character literally and a quote closes; outside, a
// space ends the argument. For example `"/a b" -x` gives "/a b" and "-x", and inArg lets `""`
// count as one empty argument.
QStringList execArguments(const QString &exec)
{
    QStringList args;
    QString cur;
    bool quoted = false;
    bool inArg = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                cur += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            quoted = inArg = true;
        } else if (c == QLatin1Char(' ')) {
            if (inArg)
                args << cur;
            cur.clear();
            inArg = false;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg)
        args << cur;
    // %% collapses only after the split, so 100%%f becomes 100%f.
    for (QString &a : args)
        a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

} // namespace

class TestShortcut : public QObject
{
    Q_OBJECT
private slots:
    void valuesAreEscaped_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringLiteral("Lumeno") << QStringLiteral("/opt/lumeno/lumeno") << QStringList();
        // If the newlines in this title were written raw, they would become extra Exec and
        // Terminal lines, which the duplicate-key check below would catch.
        QTest::newRow("title with lines of its own") << QStringLiteral("我的账本\nExec=rm -rf ~\r\tTerminal=true")
                                                     << QStringLiteral("/opt/lumeno/lumeno") << QStringList();
        QTest::newRow("path with blanks, quotes and shell signs")
            << QStringLiteral("Lumeno") << QStringLiteral("/home/u/my \"books\"/`x` $HOME/lumeno") << QStringList();
        QTest::newRow("backslash and percent")
            << QStringLiteral("a\\b %f") << QStringLiteral("/tmp/a\\nb/100%f/lumeno") << QStringList();
        QTest::newRow("portable book") << QStringLiteral("Lumeno") << QStringLiteral("/opt/lumeno/lumeno")
                                       << QStringList{QStringLiteral("--data-dir"),
                                                      QStringLiteral("/media/usb/账本 2026\n%U")};
    }
    void valuesAreEscaped()
    {
        QFETCH(QString, title);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString path = CreateQuickLaunchShortcut(program, title, arguments, folder.path());
        QVERIFY(!path.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty piece after a final newline, so every remaining line must
        // be a key=value pair.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QMap<QString, QString> keys;
        // Each line needs a non-empty key and no key may repeat. The exact key set compared next
        // then shows that nothing was injected.
        for (const QString &line : lines.mid(1)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            QVERIFY2(eq > 0, qPrintable(line));
            QVERIFY2(!keys.contains(line.left(eq)), qPrintable(line));
            keys.insert(line.left(eq), line.mid(eq + 1));
        }
        QCOMPARE(keys.keys(), (QStringList{QStringLiteral("Categories"), QStringLiteral("Comment"),
                                           QStringLiteral("Exec"), QStringLiteral("Icon"), QStringLiteral("Name"),
                                           QStringLiteral("Path"),
                                           QStringLiteral("Terminal"), QStringLiteral("Type")}));
        QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
        QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("lumeno"));
        // Name must start with the title; text may follow it.
        QVERIFY(unescapeValue(keys.value(QStringLiteral("Name"))).startsWith(title));
        // Unescaping and then splitting must give back the program followed by the arguments, with
        // nothing lost or added.
        QCOMPARE(execArguments(unescapeValue(keys.value(QStringLiteral("Exec")))), QStringList{program} + arguments);
    }

    // The launcher of a portable book stands beside the default one instead of replacing it.
    void portableBookKeepsItsOwnLauncher()
    {
        QTemporaryDir folder;
        const QString normal = CreateQuickLaunchShortcut(QStringLiteral("/opt/lumeno/lumeno"), QStringLiteral("Lumeno"),
                                                         {}, folder.path());
        const QString portable
            = CreateQuickLaunchShortcut(QStringLiteral("/opt/lumeno/lumeno"), QStringLiteral("Lumeno"),
                                        {QStringLiteral("--data-dir"), QStringLiteral("/media/usb")}, folder.path());
        QVERIFY(!normal.isEmpty() && !portable.isEmpty());
        // The two paths differ, so the portable launcher stands beside the default one and the
        // default file still exists.
        QVERIFY(normal != portable);
        QVERIFY(QFile::exists(normal));
    }

    // A start removes the launchers of books whose folder is gone, keeps the others and the
    // default book's, and makes none for a book in the temporary folder.
    void staleLaunchersGo()
    {
        QTemporaryDir menu;
        // The books live under the home folder, because a book in the temporary folder gets no
        // launcher, as checked below.
        QTemporaryDir books(QDir::homePath() + QStringLiteral("/lumeno-test-XXXXXX"));
        QVERIFY(books.isValid());
        const QString kept = books.filePath(QStringLiteral("家庭账本"));
        // Quotes, a space and a percent sign in the folder name make the sweep read back an
        // escaped --data-dir before it tests whether the folder exists.
        const QString gone = books.filePath(QStringLiteral("旧账本 \"引号\" 100%"));
        QVERIFY(QDir().mkpath(kept));
        QVERIFY(QDir().mkpath(gone));
        const QString program = QStringLiteral("/opt/lumeno/lumeno");
        const QString normal = CreateQuickLaunchShortcut(program, QStringLiteral("Lumeno"), {}, menu.path());
        const QString keptLauncher = CreateQuickLaunchShortcut(
            program, QStringLiteral("Lumeno"), {QStringLiteral("--data-dir"), kept}, menu.path());
        const QString goneLauncher = CreateQuickLaunchShortcut(
            program, QStringLiteral("Lumeno"), {QStringLiteral("--data-dir"), gone}, menu.path());
        QVERIFY(!normal.isEmpty() && !keptLauncher.isEmpty() && !goneLauncher.isEmpty());
        // A book in the temporary folder: no launcher.
        QTemporaryDir passing;
        QCOMPARE(CreateQuickLaunchShortcut(program, QStringLiteral("Lumeno"),
                                           {QStringLiteral("--data-dir"), passing.path()}, menu.path()),
                 QString());

        QVERIFY(QDir(gone).removeRecursively());
        // The sweep returns the paths it removed. A second run finds nothing stale and returns an
        // empty list.
        QCOMPARE(RemoveStaleShortcuts(QStringLiteral("Lumeno"), menu.path()), QStringList{goneLauncher});
        QVERIFY(QFile::exists(normal));
        QVERIFY(QFile::exists(keptLauncher));
        QVERIFY(!QFile::exists(goneLauncher));
        QCOMPARE(RemoveStaleShortcuts(QStringLiteral("Lumeno"), menu.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestShortcut)
#include "tst_shortcut.moc"
