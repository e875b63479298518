#include "core/data/DataPaths.h"
#include "core/desktop/Shortcut.h"
#include "core/install/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

namespace {

// A program folder laid out in a scratch tree: `kind` says which.
//   build      build/bin, the program's files beside it
//   portable   a folder of its own that is not named bin
//   prefix     usr/local/bin with usr/local/share/lumeno, installed by hand
//   package    usr/bin with usr/share/lumeno and the package's marker
//   stray      a bin folder with share/ but no share/lumeno (another program's prefix)
QString layOut(const QTemporaryDir &root, const QString &kind)
{
    const auto mk = [&root](const QString &rel) {
        QDir().mkpath(root.filePath(rel));
        return root.filePath(rel);
    };
    if (kind == QLatin1String("build"))
        return mk(QStringLiteral("build/bin"));
    if (kind == QLatin1String("portable"))
        return mk(QStringLiteral("账本 程序"));
    if (kind == QLatin1String("prefix")) {
        mk(QStringLiteral("usr/local/share/lumeno"));
        return mk(QStringLiteral("usr/local/bin"));
    }
    if (kind == QLatin1String("package")) {
        const QString share = mk(QStringLiteral("usr/share/lumeno"));
        QFile marker(QDir(share).filePath(InstallLayout::packageMarkerName()));
        marker.open(QIODevice::WriteOnly);
        return mk(QStringLiteral("usr/bin"));
    }
    mk(QStringLiteral("opt/share/other"));
    return mk(QStringLiteral("opt/bin"));
}

} // namespace

class TestInstallLayout : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // The per-user folder follows XDG_DATA_HOME, read at each call.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    void userFolderFollowsXdgDataHome()
    {
        QCOMPARE(InstallLayout::userDataDir(), m_home.filePath(QStringLiteral("data/lumeno")));
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("userFolder");    // the book goes to $XDG_DATA_HOME/lumeno
        QTest::addColumn<bool>("packageManager"); // a newer version is left to the package manager
        QTest::addColumn<QString>("files");       // where help, seed and translations are, from the root

        QTest::newRow("build tree") << QStringLiteral("build") << false << false << false << QStringLiteral("build/bin");
        QTest::newRow("portable folder") << QStringLiteral("portable") << false << false << false << QStringLiteral("账本 程序");
        // Writable here (the tests may run as root), and still no place for a book.
        QTest::newRow("installed by hand") << QStringLiteral("prefix") << true << true << false << QStringLiteral("usr/local/share/lumeno");
        QTest::newRow("installed by the package") << QStringLiteral("package") << true << true << true << QStringLiteral("usr/share/lumeno");
        QTest::newRow("bin of another program") << QStringLiteral("stray") << false << false << false << QStringLiteral("opt/bin");
    }
    void layouts()
    {
        QFETCH(QString, kind);
        QFETCH(bool, installed);
        QFETCH(bool, userFolder);
        QFETCH(bool, packageManager);
        QFETCH(QString, files);
        QTemporaryDir root;
        const QString programDir = layOut(root, kind);
        const InstallLayout layout(programDir);

        QCOMPARE(layout.isInstalled(), installed);
        QCOMPARE(layout.managedByPackageManager(), packageManager);
        QCOMPARE(updateWayFor(layout), packageManager ? UpdateWay::PackageManager : UpdateWay::SelfReplace);
        QCOMPARE(layout.filesDir(), root.filePath(files));
        QCOMPARE(layout.file(QStringLiteral("help/index.html")), root.filePath(files + QStringLiteral("/help/index.html")));

        const QString expected = userFolder ? InstallLayout::userDataDir() : programDir;
        QCOMPARE(layout.defaultDataDir(), expected);
        const DataPaths paths = DataPaths::resolve({}, programDir);
        QCOMPARE(paths.dir(), expected);
        QVERIFY(QFileInfo(paths.dir()).isDir()); // made for the first start
        // A folder the user chose always wins.
        const QString chosen = root.filePath(QStringLiteral("chosen"));
        QCOMPARE(DataPaths::resolve(chosen, programDir).dir(), chosen);
    }

    // A program beside its files in a folder it may not write keeps its books in the user's folder.
    void readOnlyProgramFolderUsesTheUserFolder()
    {
        QTemporaryDir root;
        const QString programDir = layOut(root, QStringLiteral("portable"));
        QFile::setPermissions(programDir, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(QDir(programDir).filePath(QStringLiteral("probe")));
        const bool stillWritable = probe.open(QIODevice::WriteOnly);
        if (stillWritable)
            probe.remove();
        QFile::setPermissions(programDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (stillWritable)
            QSKIP("this user writes read-only folders (root)");
        QFile::setPermissions(programDir, QFile::ReadOwner | QFile::ExeOwner);
        const QString dir = InstallLayout(programDir).defaultDataDir();
        QFile::setPermissions(programDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(dir, InstallLayout::userDataDir());
    }

    void packageManagerMessageNamesTheVersion_data()
    {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as the update page writes it") << QStringLiteral("当前版本:2.2.0") << QStringLiteral("2.2.0");
        QTest::newRow("a bare number") << QStringLiteral(" 3.0 ") << QStringLiteral("3.0");
        QTest::newRow("none") << QString() << QString();
    }
    void packageManagerMessageNamesTheVersion()
    {
        QFETCH(QString, announced);
        QFETCH(QString, shown);
        const QString text = packageManagerUpdateMessage(announced);
        QVERIFY(text.contains(QStringLiteral("新版本")));
        QVERIFY(text.contains(QStringLiteral("软件包管理器")));
        QVERIFY(!text.contains(QStringLiteral("当前版本")));
        if (!shown.isEmpty())
            QVERIFY2(text.contains(QStringLiteral("（%1）").arg(shown)), qPrintable(text));
        else
            QVERIFY2(text.startsWith(QStringLiteral("Lumeno 有新版本。")), qPrintable(text));
    }

    // The system menu holds the installed program's entry; a book chosen with --data-dir
    // still gets a launcher of its own, which starts the installed program.
    void installedProgramAddsNoSecondMenuEntry()
    {
        QTemporaryDir root;
        const QString program = QDir(layOut(root, QStringLiteral("package"))).filePath(QStringLiteral("lumeno"));
        const QString menu = root.filePath(QStringLiteral("applications"));
        QCOMPARE(CreateQuickLaunchShortcut(program, QStringLiteral("Lumeno"), {}, menu), QString());
        QVERIFY(!QDir(menu).exists() || QDir(menu).isEmpty());

        const QString own = CreateQuickLaunchShortcut(
            program, QStringLiteral("Lumeno"), {QStringLiteral("--data-dir"), QStringLiteral("/media/usb")}, menu);
        QVERIFY(!own.isEmpty());
        QFile f(own);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains(QStringLiteral("Exec=\"%1\" \"--data-dir\" \"/media/usb\"").arg(program)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\nIcon=lumeno\n")));

        // The program beside its files keeps the launcher of its default book.
        const QString build = QDir(layOut(root, QStringLiteral("build"))).filePath(QStringLiteral("lumeno"));
        QVERIFY(!CreateQuickLaunchShortcut(build, QStringLiteral("Lumeno"), {}, menu).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInstallLayout)
#include "tst_installlayout.moc"
