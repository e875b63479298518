#pragma once
// One reader per bill or statement format behind one small interface: whether a file is
// of its kind, judged from the content, and the rows it holds.

#include "core/import/BillRow.h"
#include "core/import/BillText.h"

#include <QByteArray>
#include <QString>

namespace lumeno {

// A file as the readers see it: its bytes, and its text when it decodes as text.
struct BillFile {
    QString path;
    QByteArray bytes;
    QString text; // empty for a binary file
    bool isText = false;
    QList<TextRecord> sheet; // the first sheet of a workbook
    bool isSheet = false;
    DayOrder dayOrder = DayOrder::Unknown; // how dates like 01/02/2024 are read, when the file leaves it open
};

class BillReader
{
public:
    virtual ~BillReader() = default;
    // True when the file is of this reader's kind.
    virtual bool recognises(const BillFile &file) const = 0;
    virtual BillRead read(const BillFile &file) const = 0;
};

} // namespace lumeno
