#pragma once
// Puts a verified new program file in place of the running program: a helper script
// beside the program waits until the program has ended, renames the new file over the old
// one (one atomic step, run bit kept), starts the program again with the same arguments
// and removes itself. Whatever fails, the old program file stays in place and runnable.

#include <QString>
#include <QStringList>

namespace lumeno {

class SelfReplace
{
public:
    // The new program file: the program's file name followed by ".new".
    static QString newFile(const QString &program) { return program + QStringLiteral(".new"); }
    // The helper script: hidden, beside the program, named after it.
    static QString scriptFile(const QString &program);

    // The script's text for a program that runs as process `pid`.
    static QString Script(const QString &program, const QStringList &arguments, qint64 pid);

    // Gives the new file the program's permissions, writes the script and starts it
    // detached. False, with a reason, when any of that fails; nothing is replaced then.
    static bool Start(const QString &program, const QStringList &arguments, qint64 pid, QString *error = nullptr);
};

} // namespace lumeno
