#pragma once
// The RTF format: a document with the title over a real table, one table row per row;
// characters outside ASCII are written as \uN? escapes so that word processors show
// the Chinese text whatever their code page.

#include "core/reports/ExportProgress.h"
#include "core/reports/ExportTable.h"

#include <QByteArray>
#include <optional>

namespace lumeno {

class RtfWriter
{
public:
    static std::optional<QByteArray> Render(const ExportTable &table, const ExportProgress &progress = {});
    // Text as RTF body text: control characters escaped, line breaks as \line.
    static QByteArray Escape(const QString &text);
};

} // namespace lumeno
