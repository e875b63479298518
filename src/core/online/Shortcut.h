#pragma once
// The program's launcher entry, made again at every start under the application's title,
// and the firewall step, which has nothing to do on this platform.

#include <QString>

namespace lumeno {

enum class ShortcutKind { Desktop = 0, SendTo = 1, QuickLaunch = 2, StartMenu = 3 };

// Writes a launcher entry for `target` named `name` into the folder of `kind`
// (the user's applications folder for QuickLaunch and StartMenu, the desktop for Desktop).
// Returns the file written, or an empty text when there is no such folder.
QString CreateShortcut(const QString &target, const QString &name, const QString &arguments,
                       ShortcutKind kind, const QString &folderOverride = {});
QString CreateQuickLaunchShortcut(const QString &programFile, const QString &title);

// Desktop Linux has no firewall list of authorised programs; the step does nothing.
void AuthoriseInFirewall();

} // namespace lumeno
