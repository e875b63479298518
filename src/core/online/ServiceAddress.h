#pragma once
// Where the maker's web service lives: every online page is this base address followed by
// a path ("fina/hq.aspx"). Read from the user's settings, replaced for one run by
// --service-base, with a project default when neither names a usable address.

#include <QString>
#include <QUrl>

namespace lumeno {

class ServiceAddress
{
public:
    // The address used when nothing else is set.
    static QUrl defaultBase();
    // The key under which the user's settings may keep another address.
    static QString settingKey() { return QStringLiteral("service/base"); }

    // The base address in force, always ending in "/".
    static QUrl base();
    // The base address followed by `path` ("fina/checkver.htm").
    static QUrl page(const QString &path);

    // Replaces the base for this run (the --service-base option, tests). False, and
    // nothing changed, when `text` is not an absolute http or https address.
    static bool setOverride(const QString &text);

    // `text` as a base address (trailing "/" added), or an empty QUrl when unusable.
    static QUrl parse(const QString &text);
};

} // namespace lumeno
