/*
 * Writes freedesktop .desktop launcher files. CreateShortcut takes its folder from the kind, or
 * from the caller's override, and creates that folder when needed. It then commits the entry in
 * one step through QSaveFile. The quick-launch wrapper only fixes the kind and leaves the
 * arguments empty, and the firewall step is an empty function.
 */
#include "core/online/Shortcut.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace lumeno {

namespace {

QString folderFor(ShortcutKind kind)
{
    switch (kind) {
    case ShortcutKind::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case ShortcutKind::QuickLaunch:
    case ShortcutKind::StartMenu:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // SendTo has no folder here, so CreateShortcut returns an empty text for it.
    case ShortcutKind::SendTo:
        return {};
    }
    // Reached only for a value outside the enum's named kinds.
    return {};
}

// Desktop entry values escape backslashes and separate arguments by blanks.
QString quoted(const QString &s)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added in front of a
    // quote is not doubled in turn.
    QString e = s;
    e.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + e + QLatin1Char('"');
}

} // namespace

QString CreateShortcut(const QString &target, const QString &name, const QString &arguments,
                       ShortcutKind kind, const QString &folderOverride)
{
    const QString folder = folderOverride.isEmpty() ? folderFor(kind) : folderOverride;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    QString fileName = name;
    // A slash would otherwise make the name a subfolder; "A/B" becomes the file A_B.desktop.
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path = QDir(folder).filePath(fileName + QStringLiteral(".desktop"));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QString exec = quoted(target);
    // The arguments are appended exactly as given, after one blank.
    if (!arguments.isEmpty())
        exec += QLatin1Char(' ') + arguments;
    // Name and Comment both take the name; Path gives the launched program the target's folder as
    // its working directory.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%1\nExec=%2\n"
                                        "Path=%3\nTerminal=false\nCategories=Office;Finance;\n")
                             .arg(name, exec, QFileInfo(target).absolutePath());
    f.write(text.toUtf8());
    // Nothing appears at the path unless the commit succeeds, and a failed write also shows up
    // here.
    return f.commit() ? path : QString();
}

QString CreateQuickLaunchShortcut(const QString &programFile, const QString &title)
{
    return CreateShortcut(programFile, title, {}, ShortcutKind::QuickLaunch);
}

void AuthoriseInFirewall() {}

} // namespace lumeno
