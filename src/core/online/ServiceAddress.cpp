/*
 * Finds the web service's base URL. A per-run override, kept in a function-local static, wins over
 * the user's INI setting, which wins over the built-in default. parse normalises every candidate
 * to an absolute http or https URL ending in "/" with no query or fragment, so page can resolve
 * relative paths under it.
 */
#include "core/online/ServiceAddress.h"

#include <QSettings>

namespace lumeno {

namespace {

// Empty until setOverride succeeds, and shared by every caller in the process.
QUrl &overrideBase()
{
    static QUrl url;
    return url;
}

} // namespace

QUrl ServiceAddress::defaultBase()
{
    return QUrl(QStringLiteral("https://service.lumeno.example/"));
}

QUrl ServiceAddress::parse(const QString &text)
{
    // StrictMode makes malformed text invalid instead of guessing at it; relative text or text
    // without a host gives the empty QUrl.
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.isRelative())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    // Pages are relative to the base: without the trailing "/" the last segment would be
    // replaced instead of followed.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    // The query and fragment are dropped so that resolved pages carry only their own.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl ServiceAddress::base()
{
    if (!overrideBase().isEmpty())
        return overrideBase();
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumeno"),
                             QStringLiteral("Lumeno"));
    // A missing key and a stored text that does not parse both fall back to the default.
    const QUrl stored = parse(settings.value(settingKey()).toString());
    return stored.isEmpty() ? defaultBase() : stored;
}

QUrl ServiceAddress::page(const QString &path)
{
    return base().resolved(QUrl(path));
}

bool ServiceAddress::setOverride(const QString &text)
{
    const QUrl url = parse(text);
    if (url.isEmpty())
        return false;
    overrideBase() = url;
    return true;
}

} // namespace lumeno
