#pragma once
// Named moments at which a test can hold the running program and kill it there, to prove
// that a crash at the worst moment loses nothing. Inert unless the build enables the
// points and the environment names one (LUMENO_CRASH_POINT=<name>).

namespace lumeno {

class CrashPoint
{
public:
    // When `name` is the point the environment names: tells stderr "crash-point <name>"
    // and waits there until the process is killed. When the environment names
    // "throw:<name>", throws a std::runtime_error there instead, for tests of what an
    // unexpected failure looks like. Otherwise returns at once.
    static void reach(const char *name);
};

} // namespace lumeno
