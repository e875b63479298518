#pragma once
// Reading a bill or statement file: the readers asked in turn which one the content
// belongs to, and the file read by it. Nothing is written anywhere.

#include "core/import/BillRow.h"
#include "core/import/BillText.h"

#include <QString>

namespace lumeno {

class BillReaders
{
public:
    // Larger files are refused: a year of any bill is a small fraction of this.
    static constexpr qint64 MaxFileSize = 50ll * 1024 * 1024;

    // `order` reads dates such as 01/02/2024 when the file itself leaves the order open.
    static BillRead ReadFile(const QString &path, DayOrder order = DayOrder::Unknown);
};

} // namespace lumeno
