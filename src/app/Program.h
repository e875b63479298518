#pragma once
// The program's entry: options, single instance, the start sequence and the event loop.

namespace lumeno::app {

int runProgram(int argc, char *argv[]);

} // namespace lumeno::app
