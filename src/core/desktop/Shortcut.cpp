#include "core/desktop/Shortcut.h"

#include "core/install/InstallLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

// The value of a desktop entry read back: the escapes of escapeValue undone.
QString unescapeValue(const QString &v)
{
    QString s;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != QLatin1Char('\\') || i + 1 == v.size()) {
            s += v[i];
            continue;
        }
        const QChar c = v[++i];
        if (c == QLatin1Char('n'))
            s += QLatin1Char('\n');
        else if (c == QLatin1Char('t'))
            s += QLatin1Char('\t');
        else if (c == QLatin1Char('r'))
            s += QLatin1Char('\r');
        else
            s += c;
    }
    return s;
}

// The arguments of an Exec line written by execArgument.
QStringList execArguments(const QString &exec)
{
    QStringList args;
    QString cur;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                cur += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%'))
                cur += exec[++i];
            else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any || !cur.isEmpty())
                args << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.isEmpty())
        args << cur;
    return args;
}

// The folder given with --data-dir, or an empty text.
QString dataDirOf(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--data-dir"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

// A book in the temporary folder is a passing one (a test, a look at a copy): it gets no
// launcher of its own.
bool isPassing(const QString &folder)
{
    const QString temp = QDir::cleanPath(QDir(QDir::tempPath()).absolutePath());
    const QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    return dir == temp || dir.startsWith(temp + QLatin1Char('/'));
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
    if (isPassing(dataDirOf(arguments)))
        return {};
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(arguments.join(QChar(0)).toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
    return CreateShortcut(programFile, QStringLiteral("%1 (%2)").arg(title, arguments.last()), arguments,
                          ShortcutKind::QuickLaunch, folderOverride, title + QLatin1Char('-') + key);
}

QStringList RemoveStaleShortcuts(const QString &title, const QString &folderOverride)
{
    const QString folder = folderOverride.isEmpty() ? folderFor(ShortcutKind::QuickLaunch) : folderOverride;
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    const QStringList own
        = dir.entryList({safeFileName(title) + QStringLiteral("-*.desktop")}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : own) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString exec;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Exec=")))
                exec = unescapeValue(line.mid(5));
        f.close();
        const QString book = dataDirOf(execArguments(exec));
        if (book.isEmpty())
            continue;
        if ((!QFileInfo(book).isDir() || isPassing(book)) && QFile::remove(f.fileName()))
            removed << f.fileName();
    }
    return removed;
}

void AuthoriseInFirewall() {}

} // namespace lumeno
