#pragma once
// The HTML format: one HTML5 page in UTF-8 with the title as its title and as the
// table's caption, the column captions as header cells and the footer rows in the foot.

#include "core/reports/ExportProgress.h"
#include "core/reports/ExportTable.h"

#include <QByteArray>
#include <optional>

namespace lumeno {

class HtmlWriter
{
public:
    static std::optional<QByteArray> Render(const ExportTable &table, const ExportProgress &progress = {});
    // Text made safe for an element or an attribute; line breaks become <br>.
    static QString Escape(const QString &text);
};

} // namespace lumeno
