#include "core/online/UpdatePage.h"

namespace lumeno {

namespace {

// Blanks and control characters, as the page's lines are trimmed.
QString trimmed(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) <= QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) <= QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Splits off the first line; `rest` gets what follows its line end (empty when none).
QString firstLine(const QString &text, QString *rest)
{
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0) {
        rest->clear();
        return text;
    }
    *rest = text.mid(lf + 1);
    QString line = text.left(lf);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

constexpr qsizetype kWindow = 300;
constexpr qsizetype kAddressMax = 200;

} // namespace

QVersionNumber UpdatePage::versionNumber(const QString &text)
{
    const QString number = text.mid(text.lastIndexOf(QLatin1Char(':')) + 1);
    qsizetype end = 0;
    const QVersionNumber v = QVersionNumber::fromString(number, &end);
    // digits and dots only, all of them read
    if (v.isNull() || end != number.size())
        return {};
    return v;
}

UpdatePage::Result UpdatePage::Parse(const QString &text, const QString &own)
{
    Result r;
    QString rest;
    if (trimmed(firstLine(text, &rest)) != heading())
        return r;
    r.recognised = true;
    QString afterVersion;
    r.version = trimmed(firstLine(rest.left(kWindow), &afterVersion));
    if (r.version == own)
        return r;
    // A version that cannot be read cannot be shown to be newer.
    const QVersionNumber offered = versionNumber(r.version);
    if (offered.isNull() || offered <= versionNumber(own))
        return r;
    const QString window = afterVersion.left(kWindow);
    const qsizetype colon = window.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return r;
    QString tail;
    r.address = trimmed(firstLine(window.mid(colon + 1), &tail)).left(kAddressMax);
    return r;
}

QUrl UpdatePage::downloadUrl(const Result &result)
{
    const QUrl url(result.address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

} // namespace lumeno
