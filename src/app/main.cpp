/*
 * Passes the arguments to runProgram and returns its result as the exit code.
 */
#include "app/Program.h"

int main(int argc, char *argv[])
{
    return lumeno::app::runProgram(argc, argv);
}
