#pragma once
// Reads the maker's update page: line 1 names the page, line 2 the newest version, and a
// later "label:address" line where to fetch it. Only a version above the program's own is
// fetched: an older one would take the program back to a build that may have been
// replaced for good reason.

#include "core/data/ProgramVersion.h"

#include <QString>
#include <QUrl>
#include <QVersionNumber>

namespace lumeno {

class UpdatePage
{
public:
    // The program's own version text, as the page's second line names versions.
    static QString ownVersion() { return ProgramVersion::text(); }
    static QString heading() { return QStringLiteral("软件更新网页"); }
    // The version text of a version number, as line 2 and the program name it.
    static QString versionText(const QString &number) { return QStringLiteral("当前版本:") + number; }
    // The number in a version text ("当前版本:2.1.0" gives 2.1.0); null when there is none.
    static QVersionNumber versionNumber(const QString &text);

    struct Result {
        bool recognised = false; // the first line is the heading
        QString version;         // line 2, trimmed
        QString address;         // the download address as written, empty unless the version is newer
        // True when a download should start: a newer version and an address.
        bool wantsDownload() const { return !address.isEmpty(); }
    };

    // Lines end in CR LF; a bare LF is taken as a line end too.
    static Result Parse(const QString &text, const QString &own = ownVersion());
    // The address of a result as a URL to fetch: only absolute http and https addresses.
    static QUrl downloadUrl(const Result &result);
};

} // namespace lumeno
