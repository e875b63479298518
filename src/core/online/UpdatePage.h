#pragma once
// Reads the maker's update page: line 1 names the page, line 2 the newest version, and a
// later "label:address" line where to fetch it. Any version text other than the program's
// own counts as newer.

#include "core/data/ProgramVersion.h"

#include <QString>
#include <QUrl>

namespace lumeno {

class UpdatePage
{
public:
    // The program's own version text, as the page's second line names versions.
    static QString ownVersion() { return ProgramVersion::text(); }
    static QString heading() { return QStringLiteral("软件更新网页"); }

    struct Result {
        bool recognised = false; // the first line is the heading
        QString version;         // line 2, trimmed
        QString address;         // the download address as written, empty when none
        // True when a download should start: another version and an address.
        bool wantsDownload() const { return !address.isEmpty(); }
    };

    // Lines end in CR LF; a bare LF is taken as a line end too.
    static Result Parse(const QString &text, const QString &own = ownVersion());
    // The address of a result as a URL to fetch: only absolute http and https addresses.
    static QUrl downloadUrl(const Result &result);
};

} // namespace lumeno
