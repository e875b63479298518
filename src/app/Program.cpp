/*
 * Reads the command line into an Options record, then takes one path. Help, version and a bad
 * option print and return. `--create-data`, `--export-book` and `--import` each run under a
 * console-only QCoreApplication and return that command's exit code. Otherwise the GUI starts: it
 * resolves the data folder, claims the book through SingleInstance, runs the start sequence and
 * the event loop, then always runs the shutdown sequence before checking for a pending restore.
 * The box prompter is installed before any box can appear and removed on every return after that.
 * A restore relaunches the program with the same arguments once the book's lock is released.
 */
#include "app/Program.h"

#include "app/ChineseInterface.h"
#include "app/ExportBookCommand.h"
#include "app/Features.h"
#include "app/ImportCommand.h"
#include "app/SingleInstance.h"
#include "app/StartSequence.h"
#include "core/data/DataPaths.h"
#include "core/data/OwnerOnly.h"
#include "core/data/PasswordStore.h"
#include "core/data/ProgramVersion.h"
#include "core/data/Prompter.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"
#include "core/online/ServiceAddress.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/BoxPrompter.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/ButtonKeys.h"
#include "ui/widgets/ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <memory>

namespace lumeno::app {

namespace {

// What the command line asked for, filled by parseOptions; runProgram checks the fields in a fixed
// order, so each later check only sees the combinations the earlier ones let through.
struct Options {
    bool createData = false;
    bool help = false;
    bool version = false;
    QString dataDir;
    ImportCommand import;
    ExportBookCommand exportBook;
    bool exportOption = false; // --format, --from or --to given
    // Each unreadable option overwrites the one before, so only the last is reported; a non-empty
    // value makes runProgram exit with 2.
    QString bad; // the option that could not be read
};

const QString kUsage = QStringLiteral(
    "用法：lumeno [--data-dir 文件夹] [--create-data] [--service-base URL] [--version] [--help]\n"
    "      lumeno [--data-dir 文件夹] --import 文件 --account 账户 [--dry-run] [--date-order mdy|dmy]\n"
    "      lumeno [--data-dir 文件夹] --export-book 文件 --format beancount|ledger|qif|csv [--from 日期] [--to 日期]\n"
    "  --data-dir 文件夹  使用该文件夹中的账本；文件夹中没有数据文件时新建一个（便携账本）\n"
    "  --create-data      数据文件夹中没有数据文件时新建一个，然后结束\n"
    "  --service-base URL 本次运行使用的在线服务地址（http 或 https）\n"
    "  --import 文件      导入微信支付、支付宝账单或银行对账单，打印一行汇总，然后结束；\n"
    "                     账本正被打开时拒绝导入\n"
    "  --account 账户     导入时，支付方式没有对应账户的行记入该账户（账户须已存在）\n"
    "  --dry-run          导入时只读取和核对，不写入账本\n"
    "  --date-order mdy|dmy  文件中的日期分不出日、月先后时（如 01/02/2024），按月/日/年或日/月/年读\n"
    "  --export-book 文件 把账本（或其中一段时间）导出到文件，然后结束；账本正被打开时拒绝导出\n"
    "  --format 格式      导出的格式：beancount、ledger（ledger / hledger 日记账）、qif 或 csv\n"
    "  --from 日期        导出时从该日起（年-月-日，如 2024-01-01）；不写时从账本的第一笔起\n"
    "  --to 日期          导出时到该日止（含该日）；不写时到账本的最后一笔\n"
    "  --version          显示版本号，然后结束\n"
    "导入的退出码：0 完成（包括跳过了一些行）；1 账本或账户不存在，或账本拒绝写入；3 账本正被打开；\n"
    "  4 文件无法读取；5 意外的错误（错误信息在标准错误输出中）\n"
    "  --help, -h         列出这些选项，然后结束\n"
    "不带 --data-dir 时，账本在程序所在的文件夹中；程序已安装到系统中（如 /usr/bin）或该文件夹不可写时，"
    "在用户的数据文件夹 $XDG_DATA_HOME/lumeno（通常是 ~/.local/share/lumeno）中。");

// An option taking a value consumes the next argument only when there is one, so a trailing
// `--import` falls through to the final `--` check and is reported as bad. Arguments that do not
// start with `--` are ignored here and left to Qt.
Options parseOptions(int argc, char *argv[])
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--create-data")
            o.createData = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--import" && i + 1 < argc)
            o.import.file = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--account" && i + 1 < argc)
            o.import.account = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--export-book" && i + 1 < argc)
            o.exportBook.file = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--format" && i + 1 < argc) {
            o.exportBook.format = QString::fromLocal8Bit(argv[++i]);
            o.exportOption = true;
        } else if (a == "--from" && i + 1 < argc) {
            o.exportBook.from = QString::fromLocal8Bit(argv[++i]);
            o.exportOption = true;
        } else if (a == "--to" && i + 1 < argc) {
            o.exportBook.to = QString::fromLocal8Bit(argv[++i]);
            o.exportOption = true;
        } else if (a == "--dry-run")
            o.import.dryRun = true;
        else if (a == "--date-order" && i + 1 < argc) {
            // Any other value, such as `ymd`, is reported together with the option name.
            const QByteArray order(argv[++i]);
            if (order == "mdy")
                o.import.dayOrder = DayOrder::MonthFirst;
            else if (order == "dmy")
                o.import.dayOrder = DayOrder::DayFirst;
            else
                o.bad = QStringLiteral("--date-order ") + QString::fromLocal8Bit(order);
        } else if (a == "--data-dir" && i + 1 < argc)
            o.dataDir = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith("--data-dir=") && a.size() > 11)
            o.dataDir = QString::fromLocal8Bit(a.mid(11));
        else if (a == "--service-base" && i + 1 < argc) {
            const QString url = QString::fromLocal8Bit(argv[++i]);
            // The override is applied while parsing, before the help and version checks, and it
            // holds for the rest of the run; a value setOverride refuses is reported with the
            // option name.
            if (!ServiceAddress::setOverride(url))
                o.bad = QStringLiteral("--service-base ") + url;
        } else if (a.startsWith("--service-base=")) {
            // 15 is the length of `--service-base=`; here the bad text is the whole argument as
            // written.
            if (!ServiceAddress::setOverride(QString::fromLocal8Bit(a.mid(15))))
                o.bad = QString::fromLocal8Bit(a);
        } else if (a.startsWith("--")) // single-dash options belong to Qt
            o.bad = QString::fromLocal8Bit(a);
    }
    return o;
}

// The initial password a new book carries, in its stored form.
QString initialStoredPassword()
{
    return PasswordStore::HashPassword(PasswordStore::initialPassword());
}

// Resolves the folder the same way the GUI path does and creates it with owner-only access. It
// then writes the data file with the hashed initial password; on failure it prints the error to
// stderr and returns 1.
int createData(const Options &o, const QString &programDir)
{
    const DataPaths paths = DataPaths::resolve(o.dataDir, programDir);
    OwnerOnly::makeDir(paths.dir());
    QString error;
    if (!Schema::CreateDataFile(paths.dataFile(), initialStoredPassword(), &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    return 0;
}

// Written by the signal handler and read on the main thread, both by the poll timer and after the
// start sequence; the atomic lets the handler do nothing but store it.
std::atomic<bool> g_stopRequested{false};

// Only stores the flag; closing boxes and the window is left to the timer on the GUI thread.
extern "C" void requestStop(int)
{
    g_stopRequested = true;
}

// A logout or `kill` ends the program the normal way, so the presets are saved and the
// book is left at rest, as when the user closes it: an open box is closed first, and a
// start still under way ends before the window shows.
void closeOnStopSignal(QWidget *window)
{
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    // Parented to the window, so polling stops when the window is destroyed.
    auto *poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window] {
        if (!g_stopRequested)
            return;
        // Once the flag is set, each 200 ms tick closes the active modal box. Nested boxes
        // therefore close one per tick, and the main window is closed only when no box is left.
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
        else if (window->isVisible())
            window->close();
    });
    poll->start(200);
}

// Uses the first of the two families that is installed, at 10 pt; when neither is installed, Qt's
// default font stays.
void useChineseFont()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &name : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")}) {
        if (families.contains(name)) {
            QFont f(name);
            f.setPointSize(10);
            QApplication::setFont(f);
            return;
        }
    }
}

// Inside the screen's available area, frame included, whatever size it had; placed again
// once the window manager has framed it and its real frame is known.
void showFitted(QWidget &window)
{
    // Placed before showing so that the first frame already lies inside the screen. The second
    // placement uses `&window` as its context, so it is dropped if the window is destroyed within
    // the 300 ms.
    ui::ScreenFit::placeInside(window);
    window.show();
    QTimer::singleShot(300, &window, [&window] { ui::ScreenFit::placeInside(window); });
}

} // namespace

// Help and version are answered before bad options are reported, so `--help --bogus` still prints
// the usage and returns 0.
int runProgram(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv);
    if (options.help) {
        QTextStream(stdout) << kUsage << Qt::endl;
        return 0;
    }
    if (options.version) {
        QTextStream(stdout) << QStringLiteral("Lumeno %1").arg(ProgramVersion::number()) << Qt::endl;
        return 0;
    }
    if (!options.bad.isEmpty()) {
        QTextStream(stderr) << QStringLiteral("无法识别的选项：%1").arg(options.bad) << Qt::endl << kUsage << Qt::endl;
        return 2;
    }
    // `--create-data` takes precedence over export and import; a QCoreApplication is needed for
    // applicationDirPath.
    if (options.createData) {
        QCoreApplication app(argc, argv);
        return createData(options, QCoreApplication::applicationDirPath());
    }
    // Export is handled before the export-only options are checked, so `--format` without
    // `--export-book` reaches the check below and exits with 2.
    if (!options.exportBook.file.isEmpty()) {
        if (!options.import.file.isEmpty()) {
            QTextStream(stderr) << QStringLiteral("--export-book 和 --import 不能一起使用") << Qt::endl;
            return 2;
        }
        QCoreApplication app(argc, argv);
        return RunExportBookCommand(options.exportBook, options.dataDir, QCoreApplication::applicationDirPath(),
                                    QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath());
    }
    if (options.exportOption) {
        QTextStream(stderr) << QStringLiteral("--format、--from 和 --to 只能与 --export-book 一起使用") << Qt::endl
                            << kUsage << Qt::endl;
        return 2;
    }
    if (!options.import.file.isEmpty()) {
        QCoreApplication app(argc, argv);
        return RunCommandGuarded([&] {
            return RunImportCommand(options.import, options.dataDir, QCoreApplication::applicationDirPath(),
                                    QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath());
        });
    }
    // Reached only without `--import`, so these import-only options on their own exit with 2.
    if (!options.import.account.isEmpty() || options.import.dryRun) {
        QTextStream(stderr) << QStringLiteral("--account 和 --dry-run 只能与 --import 一起使用") << Qt::endl
                            << kUsage << Qt::endl;
        return 2;
    }

    // From here on the program runs as the windowed application.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumeno"));
    UseChineseInterface();
    useChineseFont();
    ui::ButtonKeys::Install();
    ui::BoxPrompter prompter;
    // The prompter is a local; every return below installs nullptr first, so the core code is
    // never left pointing at a destroyed prompter.
    Prompter::install(&prompter);

    const QString programPath = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    StartOptions start;
    start.paths = DataPaths::resolve(options.dataDir, QCoreApplication::applicationDirPath());
    start.programPath = programPath;
    // Set only for an explicit `--data-dir`, so the launcher shortcut repeats the folder the user
    // chose and leaves the default unstated.
    if (!options.dataDir.isEmpty())
        start.chosenDataDir = start.paths.dir();
    // The folder must exist before SingleInstance is constructed on it.
    OwnerOnly::makeDir(start.paths.dir());

    int rc = 0;
    bool restart = false;
    {
        // Scoped so that the lock and socket are given up before a restart launches a new process
        // that must claim the same book.
        SingleInstance instance(start.paths.dir());
        switch (instance.claim()) {
        case SingleInstance::Claim::Claimed: break;
        case SingleInstance::Claim::Running: {
            // Exits with 0 when the running copy confirms it raised its window, and with 3 when it
            // cannot be reached; in that case HandOverToRunningCopy has already warned the user.
            const bool answered = HandOverToRunningCopy(instance);
            Prompter::install(nullptr);
            return answered ? 0 : 3;
        }
        case SingleInstance::Claim::Failed:
            ShowWarning(instance.error());
            Prompter::install(nullptr);
            return 1;
        }

        // Declared before the window so that it outlives it; the window is destroyed when the
        // inner scope ends.
        TDM dm;
        {
            ui::TfrmMain window(dm);
            InstallFeatures(window, dm);
            // Stays false until the window is shown, so an activation request during the start
            // raises the open box instead.
            bool started = false;
            QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window, &started] {
                // Until the start is done there is no window to show; an open box comes up instead.
                // Afterwards the window comes back also from the tray.
                if (started)
                    window.RestoreFromHotKey();
                else if (QWidget *box = QApplication::activeModalWidget())
                    box->raise();
            });
            closeOnStopSignal(&window);
            // Created on the first progress text and destroyed by an empty text.
            std::unique_ptr<QProgressDialog> progress;
            StartWindowHooks hooks;
            hooks.detachActions = [&window] { window.actions().DetachHandlers(); };
            hooks.resetPages = [&window] { window.ResetPages(); };
            hooks.setTitle = [&window](const QString &t) { window.SetTitle(t); };
            hooks.prepareWindow = [&window] { window.PrepareWindow(); };
            hooks.progress = [&progress](const QString &text) {
                if (text.isEmpty()) {
                    progress.reset();
                    return;
                }
                if (!progress) {
                    // A range of 0 to 0 shows a busy indicator, and there is no cancel button, so
                    // file work cannot be interrupted from this dialog.
                    progress = std::make_unique<QProgressDialog>(text, QString(), 0, 0);
                    progress->setWindowTitle(QCoreApplication::applicationName());
                    progress->setCancelButton(nullptr);
                }
                progress->setLabelText(text);
                progress->show();
            };
            const StartOutcome outcome = RunStartSequence(dm, start, hooks);
            // No connection or a timed-out start exits with 1 and shows no window. A failed step
            // still opens the window. A stop signal that arrives during the start skips the event
            // loop and leaves rc at 0.
            if (outcome == StartOutcome::NoConnection || outcome == StartOutcome::TimedOut) {
                rc = 1;
            } else if (!g_stopRequested) {
                started = true;
                showFitted(window);
                rc = app.exec();
            }
            // Runs on every outcome, including a timed-out start, while the window still exists.
            RunShutdownSequence(dm, start.paths);
        }
        // Runs only after the window is destroyed and the connection closed, so the data file can
        // be replaced.
        restart = RunPendingRestore(start.paths);
        instance.release();
    }
    Prompter::install(nullptr);
    if (restart)
        QProcess::startDetached(programPath, QCoreApplication::arguments().mid(1));
    return rc;
}

} // namespace lumeno::app
