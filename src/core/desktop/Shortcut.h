#pragma once
// The program's launcher entry, made again at every start under the application's title,
// and the firewall step, which has nothing to do on this platform.

#include <QString>
#include <QStringList>

namespace lumeno {

enum class ShortcutKind { Desktop = 0, SendTo = 1, QuickLaunch = 2, StartMenu = 3 };

// Writes a launcher entry for `target` with `arguments`, shown as `name`, into the folder
// of `kind` (the user's applications folder for QuickLaunch and StartMenu, the desktop
// for Desktop), as `fileName`.desktop (`name` when empty). Every value is escaped, so no
// title or path can add lines or arguments of its own. Returns the file written, or an
// empty text when there is no such folder.
QString CreateShortcut(const QString &target, const QString &name, const QStringList &arguments, ShortcutKind kind,
                       const QString &folderOverride = {}, const QString &fileName = {});
// The launcher of this start: a book in a folder chosen with --data-dir gets a launcher
// of its own that opens that folder again, beside the one of the default book; a folder in
// the temporary folder gets none. An installed
// program (bin/ with share/lumeno beside it) has the system menu's entry for the default
// book and gets none of its own: an empty text is returned.
QString CreateQuickLaunchShortcut(const QString &programFile, const QString &title, const QStringList &arguments = {},
                                  const QString &folderOverride = {});

// Removes this program's launchers (named after `title`) of books whose folder is gone or
// lies in the temporary folder, as a start does before making its own; the launcher of the
// default book is kept. Returns the files removed.
QStringList RemoveStaleShortcuts(const QString &title, const QString &folderOverride = {});

// Desktop Linux has no firewall list of authorised programs; the step does nothing.
void AuthoriseInFirewall();

} // namespace lumeno
