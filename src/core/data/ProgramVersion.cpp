/*
 * Derives all three forms from LUMENO_VERSION, set at build; shortNumber keeps the first two
 * dot-separated parts.
 */
#include "core/data/ProgramVersion.h"

namespace lumeno {

QString ProgramVersion::number()
{
    return QStringLiteral(LUMENO_VERSION);
}

QString ProgramVersion::shortNumber()
{
    return number().section(QLatin1Char('.'), 0, 1);
}

QString ProgramVersion::text()
{
    return QStringLiteral("当前版本:") + number();
}

} // namespace lumeno
