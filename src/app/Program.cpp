#include "app/Program.h"

#include <QApplication>

namespace lumeno::app {

int runProgram(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--create-data")
            return 0;
    QApplication app(argc, argv);
    return 0;
}

} // namespace lumeno::app
