#pragma once
// Reading a bill or statement file: the readers asked in turn which one the content
// belongs to, and the file read by it. Nothing is written anywhere.

#include "core/import/BankTemplate.h"
#include "core/import/BillReader.h"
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
    // A bank's table is read with the template among `templates` made for its header;
    // without one the result asks for a template (needsTemplate, with the header).
    static BillRead ReadFile(const QString &path, DayOrder order = DayOrder::Unknown,
                             const QList<BankTemplate> &templates = {});
    // The same for a file's bytes already in memory.
    static BillRead ReadBytes(const QByteArray &bytes, DayOrder order = DayOrder::Unknown,
                              const QList<BankTemplate> &templates = {});
    // The bytes as the readers see them: decoded as text, unpacked as a workbook. nullopt,
    // with the reason, for a workbook that cannot be read.
    static std::optional<BillFile> Prepare(const QByteArray &bytes, DayOrder order, QString *error);
    // The bank table a text file holds, for making a template; nullopt when it holds none.
    static std::optional<BankTable> BankTableOf(const QString &path);
};

} // namespace lumeno
