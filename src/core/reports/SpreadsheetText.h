#pragma once
// Text cells for files that spreadsheet programs open: a cell that would be taken as a
// formula (beginning with "=", "+", "-", "@", a tab or a carriage return) is written with
// a leading apostrophe, the usual mark of text; numbers and dates stay as they are.

#include <QString>

namespace lumeno {

class SpreadsheetText
{
public:
    static QString neutralised(const QString &cell);
    // "-12.50", "1,234.5", "+3", "12%": what a spreadsheet reads as a plain number.
    static bool readsAsNumber(const QString &cell);
};

} // namespace lumeno
