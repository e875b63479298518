#include "core/data/CrashPoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <thread>

namespace lumeno {

void CrashPoint::reach(const char *name)
{
#ifdef LUMENO_CRASH_POINTS
    static const QByteArray wanted = qgetenv("LUMENO_CRASH_POINT");
    if (wanted.isEmpty() || wanted != name)
        return;
    std::fprintf(stderr, "crash-point %s\n", name);
    std::fflush(stderr);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
#else
    (void)name;
#endif
}

} // namespace lumeno
