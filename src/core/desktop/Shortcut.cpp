#include "core/desktop/Shortcut.h"

#include "core/install/InstallLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace lumeno {

namespace {

QString folderFor(ShortcutKind kind)
{
    switch (kind) {
    case ShortcutKind::Desktop: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case ShortcutKind::QuickLaunch:
    case ShortcutKind::StartMenu: return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case ShortcutKind::SendTo: return {};
    }
    return {};
}

// A string value of a desktop entry: one line, with backslash, newline, tab and carriage
// return written as escapes.
QString escapeValue(const QString &s)
{
    QString e;
    e.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\': e += QStringLiteral("\\\\"); break;
        case '\n': e += QStringLiteral("\\n"); break;
        case '\t': e += QStringLiteral("\\t"); break;
        case '\r': e += QStringLiteral("\\r"); break;
        default: e += c;
        }
    }
    return e;
}

// One argument of the Exec key: always quoted, with the characters that stay special
// inside quotes escaped, and a percent sign doubled so it is not read as a field code.
QString execArgument(const QString &arg)
{
    QString e;
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            e += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            e += QLatin1Char('%');
        e += c;
    }
    return QLatin1Char('"') + e + QLatin1Char('"');
}

// A file name the folder accepts: no separators or control characters.
QString safeFileName(const QString &name)
{
    QString f;
    for (const QChar c : name)
        f += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
                 ? QLatin1Char('_')
                 : c;
    return f.isEmpty() || f.startsWith(QLatin1Char('.')) ? QStringLiteral("_") + f : f;
}

} // namespace

QString CreateShortcut(const QString &target, const QString &name, const QStringList &arguments, ShortcutKind kind,
                       const QString &folderOverride, const QString &fileName)
{
    const QString folder = folderOverride.isEmpty() ? folderFor(kind) : folderOverride;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString path
        = QDir(folder).filePath(safeFileName(fileName.isEmpty() ? name : fileName) + QStringLiteral(".desktop"));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QStringList exec{execArgument(target)};
    for (const QString &a : arguments)
        exec << execArgument(a);
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%1\nExec=%2\n"
                                        "Path=%3\nIcon=lumeno\nTerminal=false\nCategories=Office;Finance;\n")
                             .arg(escapeValue(name), escapeValue(exec.join(QLatin1Char(' '))),
                                  escapeValue(QFileInfo(target).absolutePath()));
    f.write(text.toUtf8());
    return f.commit() ? path : QString();
}

QString CreateQuickLaunchShortcut(const QString &programFile, const QString &title, const QStringList &arguments,
                                  const QString &folderOverride)
{
    if (arguments.isEmpty()) {
        // An installed program has its entry in the system's menu already; a second one of
        // the user's own would show the program twice.
        if (InstallLayout(QFileInfo(programFile).absolutePath()).isInstalled())
            return {};
        return CreateShortcut(programFile, title, {}, ShortcutKind::QuickLaunch, folderOverride);
    }
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(arguments.join(QChar(0)).toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
    return CreateShortcut(programFile, QStringLiteral("%1 (%2)").arg(title, arguments.last()), arguments,
                          ShortcutKind::QuickLaunch, folderOverride, title + QLatin1Char('-') + key);
}

void AuthoriseInFirewall() {}

} // namespace lumeno
