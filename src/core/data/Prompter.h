#pragma once
// The one seam through which the program asks the user anything: message boxes,
// yes/no questions, input boxes and file names. The interface installs boxes;
// tests install a Prompter that answers from a script and records what was shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumeno {

class Prompter
{
public:
    enum class Icon { Information, Warning, Question, Critical };

    virtual ~Prompter() = default;
    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    virtual bool question(const QString &caption, const QString &text) = 0;
    // An input box; nullopt when the user cancels.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt, const QString &initial) = 0;
    // File dialogs; an empty text when the user cancels.
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &suggested, const QString &filter) = 0;
    // A save dialog offering several file types, each "name(*.ext)"; `type` is the
    // 0-based type chosen when it opens and, on return, the one the user chose. It never
    // asks about overwriting: the caller completes the name and asks about that file.
    virtual QString saveTypedFileName(const QString &caption, const QString &suggested, const QStringList &types,
                                      int &type);
    // One of `items` chosen from a list; its index, or nullopt when the user cancels.
    // Where nobody can choose, nothing is chosen.
    virtual std::optional<int> choose(const QString &caption, const QString &prompt, const QStringList &items);

    // The installed prompter; a console one until the interface installs its own.
    static Prompter &current();
    // Installs p (not owned) and returns the previous one; nullptr restores the console one.
    static Prompter *install(Prompter *p);
};

// The three boxes every part of the program uses, with their fixed captions.
void ShowInfo(const QString &text);
void ShowWarning(const QString &text);
bool AskYesNo(const QString &text);

// Runs one user operation. Whatever it throws (a statement the book refused, an amount
// out of range, any other failure) is shown in a box and the program goes on; nothing
// reaches the event loop, which would end the program. Returns whether the operation
// finished.
bool RunGuarded(const std::function<void()> &operation);

} // namespace lumeno
