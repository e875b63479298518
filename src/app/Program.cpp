#include "app/Program.h"

#include "app/ChineseInterface.h"
#include "app/Features.h"
#include "app/SingleInstance.h"
#include "app/StartSequence.h"
#include "core/data/DataPaths.h"
#include "core/data/PasswordStore.h"
#include "core/data/Prompter.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"
#include "core/online/ServiceAddress.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/BoxPrompter.h"
#include "ui/shell/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace lumeno::app {

namespace {

struct Options {
    bool createData = false;
    QString dataDir;
    bool bad = false;
};

Options parseOptions(int argc, char *argv[])
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--create-data")
            o.createData = true;
        else if (a == "--data-dir" && i + 1 < argc)
            o.dataDir = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith("--data-dir="))
            o.dataDir = QString::fromLocal8Bit(a.mid(11));
        else if (a == "--service-base" && i + 1 < argc)
            o.bad |= !ServiceAddress::setOverride(QString::fromLocal8Bit(argv[++i]));
        else if (a.startsWith("--service-base="))
            o.bad |= !ServiceAddress::setOverride(QString::fromLocal8Bit(a.mid(15)));
        else if (a.startsWith("--"))
            o.bad = true;
    }
    return o;
}

// The initial password a new book carries, in its stored form.
QString initialStoredPassword()
{
    return PasswordStore::HashPassword(PasswordStore::initialPassword());
}

int createData(const Options &o, const QString &programDir)
{
    const DataPaths paths = DataPaths::resolve(o.dataDir, programDir);
    QDir().mkpath(paths.dir());
    QString error;
    if (!Schema::CreateDataFile(paths.dataFile(), initialStoredPassword(), &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    return 0;
}

std::atomic<bool> g_stopRequested{false};

extern "C" void requestStop(int)
{
    g_stopRequested = true;
}

// A logout or `kill` closes the window the normal way, so the presets are saved and the
// book is left disguised, as when the user closes it.
void closeOnStopSignal(QWidget *window)
{
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    auto *poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window] {
        if (g_stopRequested.exchange(false))
            window->close();
    });
    poll->start(200);
}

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

// Centred on the screen; a screen too small for the window's usual size gets it maximised.
void showFitted(QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen) {
        window.show();
        return;
    }
    const QRect work = screen->availableGeometry();
    if (window.width() > work.width() || window.height() > work.height()) {
        window.resize(window.size().boundedTo(work.size()));
        window.move(work.topLeft());
        window.showMaximized();
        return;
    }
    window.move(work.center() - window.rect().center());
    window.show();
}

} // namespace

int runProgram(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv);
    if (options.bad) {
        QTextStream(stderr) << "usage: lumeno [--data-dir DIR] [--create-data] [--service-base URL]" << Qt::endl;
        return 2;
    }
    if (options.createData) {
        QCoreApplication app(argc, argv);
        return createData(options, QCoreApplication::applicationDirPath());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumeno"));
    UseChineseInterface();
    useChineseFont();
    ui::BoxPrompter prompter;
    Prompter::install(&prompter);

    const QString programPath = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    SingleInstance instance(programPath);
    if (!instance.claim()) {
        instance.activateRunningCopy();
        return 0;
    }

    StartOptions start;
    start.paths = DataPaths::resolve(options.dataDir, QCoreApplication::applicationDirPath());
    start.programPath = programPath;

    TDM dm;
    int rc = 0;
    {
        ui::TfrmMain window(dm);
        InstallFeatures(window, dm);
        QObject::connect(&instance, &SingleInstance::activationRequested, &window, &ui::TfrmMain::RestoreFromHotKey);
        StartWindowHooks hooks;
        hooks.detachActions = [&window] { window.actions().DetachHandlers(); };
        hooks.resetPages = [&window] { window.ResetPages(); };
        hooks.setTitle = [&window](const QString &t) { window.SetTitle(t); };
        hooks.prepareWindow = [&window] { window.PrepareWindow(); };
        const StartOutcome outcome = RunStartSequence(dm, start, hooks);
        if (outcome == StartOutcome::NoConnection || outcome == StartOutcome::TimedOut) {
            rc = 1;
        } else {
            showFitted(window);
            closeOnStopSignal(&window);
            rc = app.exec();
        }
        RunShutdownSequence(dm, start.paths);
    }
    Prompter::install(nullptr);
    return rc;
}

} // namespace lumeno::app
