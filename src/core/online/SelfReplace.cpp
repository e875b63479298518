/*
 * Builds and starts a shell script that puts the program's ".new" file in place of the program
 * once the running process has ended. Start checks that the new file exists and copies the
 * program's permissions onto it. It then writes the text from Script to the hidden script path and
 * runs that script detached with /bin/sh from the program's folder. The script waits for the
 * process, renames the new file over the old one, relaunches the program with the quoted arguments
 * and deletes itself through "$0".
 */
#include "core/online/SelfReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace lumeno {

namespace {

// One shell word, whatever the text holds.
QString quoted(const QString &text)
{
    // Each single quote becomes '\'' (close the quote, add an escaped quote, reopen), so the
    // wrapped result is one literal sh word even with blanks, dollars or quotes; for example, it's
    // becomes 'it'\''s'.
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

QString SelfReplace::scriptFile(const QString &program)
{
    const QFileInfo info(program);
    // completeBaseName drops only the last suffix, so /opt/app/lumeno.bin gives
    // /opt/app/.lumeno.sh, and a name without a suffix gives a dot-name followed by .sh.
    return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".sh");
}

QString SelfReplace::Script(const QString &program, const QStringList &arguments, qint64 pid)
{
    const QFileInfo info(program);
    QStringList args;
    for (const QString &a : arguments)
        args << quoted(a);
    QString s;
    s += QStringLiteral("#!/bin/sh\n");
    // Both paths are quoted, so folders with blanks survive the assignment; the pid is a plain
    // number and needs no quoting.
    s += QStringLiteral("old=%1\n").arg(quoted(info.absoluteFilePath()));
    s += QStringLiteral("new=%1\n").arg(quoted(newFile(info.absoluteFilePath())));
    s += QStringLiteral("pid=%1\n").arg(pid);
    // The program must have ended first (a zombie has ended too). If it never does, the
    // old file is left as it is.
    s += QStringLiteral(
        "n=0\n"
        "while kill -0 \"$pid\" 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' \"/proc/$pid/status\" 2>/dev/null; do\n"
        "  n=$((n + 1))\n"
        "  if [ \"$n\" -gt 1200 ]; then rm -f \"$0\"; exit 1; fi\n"
        "  sleep 0.1\n"
        "done\n");
    // rename(2) within one folder: the program file is either the old one or the new one.
    s += QStringLiteral("[ -f \"$new\" ] && mv -f \"$new\" \"$old\"\n");
    // The relaunch runs from the program's folder, cut loose from the script by nohup and &, with
    // all three standard streams redirected; the blank before the arguments is added only when
    // there are any.
    s += QStringLiteral("cd %1 && nohup \"$old\"%2%3 </dev/null >/dev/null 2>&1 &\n")
             .arg(quoted(info.absolutePath()), args.isEmpty() ? QString() : QStringLiteral(" "),
                  args.join(QLatin1Char(' ')));
    // $0 is the script path as sh was given it, so the script removes itself once the relaunch has
    // been started.
    s += QStringLiteral("rm -f \"$0\"\n");
    return s;
}

bool SelfReplace::Start(const QString &program, const QStringList &arguments, qint64 pid, QString *error)
{
    // The reason is stored only when the caller passed somewhere to put it.
    auto failWith = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString fresh = newFile(program);
    if (!QFileInfo::exists(fresh))
        return failWith(QStringLiteral("no new program file"));
    // The new file takes the old file's mode, so the program keeps its run bit after the rename.
    if (!QFile::setPermissions(fresh, QFile::permissions(program)))
        return failWith(QStringLiteral("cannot set the permissions of the new program file"));
    const QString script = scriptFile(program);
    QSaveFile out(script);
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written script
    // never appears at the script path.
    if (!out.open(QIODevice::WriteOnly) || out.write(Script(program, arguments, pid).toUtf8()) < 0 || !out.commit())
        return failWith(QStringLiteral("cannot write %1").arg(script));
    // If sh cannot be started, the script is removed again; the .new file is left where it was.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {script}, QFileInfo(program).absolutePath())) {
        QFile::remove(script);
        return failWith(QStringLiteral("cannot start %1").arg(script));
    }
    return true;
}

} // namespace lumeno
