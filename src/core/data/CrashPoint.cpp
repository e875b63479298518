/*
 * Lets a build with crash points enabled stop or throw at a point named by the LUMENO_CRASH_POINT
 * environment variable.
 */
#include "core/data/CrashPoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace lumeno {

void CrashPoint::reach(const char *name)
{
#ifdef LUMENO_CRASH_POINTS
    // Static, so the environment is read once per process.
    static const QByteArray wanted = qgetenv("LUMENO_CRASH_POINT");
    if (wanted.isEmpty())
        return;
    if (wanted == QByteArray("throw:") + name)
        throw std::runtime_error(std::string("injected failure at ") + name);
    if (wanted != name)
        return;
    std::fprintf(stderr, "crash-point %s\n", name);
    std::fflush(stderr);
    // Never returns: the test kills the process here.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
#else
    (void)name;
#endif
}

} // namespace lumeno
