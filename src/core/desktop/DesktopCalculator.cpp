/*
 * Looks for the first program from a fixed list of desktop calculators on the given search paths,
 * and starts it detached.
 */
#include "core/desktop/DesktopCalculator.h"

#include <QProcess>
#include <QStandardPaths>

namespace lumeno {

QStringList DesktopCalculator::candidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("mate-calc"),
            QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"),
            QStringLiteral("xfce4-calculator"), QStringLiteral("speedcrunch"),   QStringLiteral("xcalc")};
}

QString DesktopCalculator::Find(const QStringList &paths)
{
    // The list order is the order of preference. An empty paths list makes findExecutable search
    // the system PATH.
    for (const QString &name : candidates()) {
        const QString found = QStandardPaths::findExecutable(name, paths);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool DesktopCalculator::Open(const QStringList &paths)
{
    const QString program = Find(paths);
    // False when no program is found or the process could not start.
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace lumeno
