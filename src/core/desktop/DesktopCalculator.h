#pragma once
// The desktop's own calculator for "普通计算器": the first of the usual calculator
// programs found on the search path.

#include <QString>
#include <QStringList>

namespace lumeno {

class DesktopCalculator
{
public:
    static QStringList candidates();
    // The full path of the first candidate found in `paths` (the search path when empty),
    // or an empty text.
    static QString Find(const QStringList &paths = {});
    // Starts it detached; false when none is installed or it does not start.
    static bool Open(const QStringList &paths = {});
    static QString missingMessage() { return QStringLiteral("没有找到系统计算器，请先安装一个计算器程序。"); }
};

} // namespace lumeno
