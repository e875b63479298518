#pragma once
// The first sheet of an .xlsx workbook as rows of texts, read with a zip library and
// Qt's XML reader; every cell comes back as the text or number it holds.

#include "core/import/BillText.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace lumeno {

class XlsxSheet
{
public:
    // What a workbook may inflate to: per part, and in all (a multiple of the file's
    // size, but never less than the floor). Real bills stay far below.
    static constexpr qint64 MaxPartSize = 100ll * 1024 * 1024;
    static constexpr qint64 MaxInflation = 20;
    static constexpr qint64 MinTotalSize = 64ll * 1024 * 1024;

    static bool looksLikeWorkbook(const QByteArray &bytes) { return bytes.startsWith("PK\x03\x04"); }
    // nullopt with the reason when the bytes are no readable workbook.
    static std::optional<QList<TextRecord>> read(const QByteArray &bytes, QString *error);
};

} // namespace lumeno
