#pragma once
// The program's version, set once in the project's build description: as a number, as the
// short number the status bar and the about text show, and as the version text the book's
// configuration row and the maker's update page carry.

#include <QString>

namespace lumeno {

class ProgramVersion
{
public:
    static QString number();      // "2.1.0"
    static QString shortNumber(); // "2.1"
    static QString text();        // "当前版本:2.1.0"
};

} // namespace lumeno
