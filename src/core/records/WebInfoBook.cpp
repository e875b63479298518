/*
 * Keeps web logins in dWebInfo as a RecordBook. Rows are opened by type or by search, and new rows
 * take the current row's type. The cleaner rewrites every WebUrl value that is set. Passwords are
 * read and written only through WebPasswordVault, so the LoginPwd column holds what Seal returned.
 * SiteUrl is a separate static step that turns typed text into an http or https QUrl, or refuses
 * it, before a site is opened.
 */
#include "core/records/WebInfoBook.h"

#include "core/data/TDM.h"
#include "core/data/WebPasswordVault.h"

#include <QRegularExpression>

namespace lumeno {

namespace {
// The password column name, shared by the constructor's column list and the three password
// methods.
const QString kPwd = QStringLiteral("LoginPwd");
}

WebInfoBook::WebInfoBook(TDM &dm, QObject *parent)
    : RecordBook(dm, QStringLiteral("dWebInfo"),
                 {QStringLiteral("WebType"), QStringLiteral("WebName"), QStringLiteral("WebUrl"),
                  QStringLiteral("LoginUser"), kPwd, QStringLiteral("MyMemo")},
                 parent)
{
    setAfterSave([&dm] { dm.LoadWebTypes(); });
    // An address is one line: breaks typed or pasted into it are dropped, with the blanks
    // around it.
    setCleaner([](const QString &field, const QVariant &value) {
        // Only WebUrl values are rewritten. A null value passes through unchanged, so an empty
        // field stays null and does not become an empty string.
        if (field != QLatin1String("WebUrl") || value.isNull())
            return value;
        return QVariant(CleanAddress(value.toString()));
    });
}

QString WebInfoBook::CleanAddress(const QString &text)
{
    QString s = text;
    // Breaks are removed, not replaced: "exa\r\nmple.com" becomes "example.com". Trimming happens
    // afterwards, so blanks left at either end go too.
    s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return s.trimmed();
}

void WebInfoBook::ShowType(const QString &type)
{
    Open(QStringLiteral("select * from dWebInfo where WebType like ? order by WebType, WebName"),
         {type == allTypes() ? QStringLiteral("%") : type});
}

void WebInfoBook::Query(const QString &text)
{
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    Open(QStringLiteral("select * from dWebInfo where WebName like ? or WebUrl like ? or MyMemo like ? "
                        "order by WebType, WebName"),
         {pattern, pattern, pattern});
}

int WebInfoBook::Add(int currentRow)
{
    QString type = QStringLiteral("论坛");
    // A row outside the open list, such as -1, keeps the default type "论坛".
    if (currentRow >= 0 && currentRow < rowCount())
        type = text(currentRow, QStringLiteral("WebType"));
    return Append({{QStringLiteral("WebType"), type},
                   {QStringLiteral("WebName"), QStringLiteral("新网页")},
                   {QStringLiteral("WebUrl"), QStringLiteral("http://www.")}});
}

std::optional<QString> WebInfoBook::password(int row) const
{
    // Returns nullopt whenever the vault's Open gives nothing for the stored text.
    return WebPasswordVault::instance().Open(text(row, kPwd));
}

bool WebInfoBook::passwordLocked(int row) const
{
    const QString stored = text(row, kPwd);
    // An empty stored value is never reported as locked, because there is nothing to open.
    return !stored.isEmpty() && !WebPasswordVault::instance().CanOpen(stored);
}

bool WebInfoBook::setPassword(int row, const QString &plain)
{
    // Only the sealed text is written. The result is setValue's.
    return setValue(row, kPwd, WebPasswordVault::instance().Seal(plain));
}

std::optional<QUrl> WebInfoBook::SiteUrl(const QString &text, QString *refusedScheme)
{
    // Group 1 is the candidate scheme and group 2 the rest. DotMatchesEverything lets the rest run
    // across line breaks.
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString address = text.trimmed();
    const QRegularExpressionMatch m = schemed.match(address);
    // "host:8080/path" names a port, not a scheme.
    const bool hasScheme = m.hasMatch() && !QRegularExpression(QStringLiteral("^\\d")).match(m.captured(2)).hasMatch();
    if (!hasScheme)
        address = QStringLiteral("http://") + address;
    // StrictMode makes QUrl reject malformed text instead of correcting it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) {
        if (refusedScheme)
            *refusedScheme = hasScheme ? m.captured(1) : scheme;
        return std::nullopt;
    }
    if (!url.isValid() || url.host().isEmpty()) {
        if (refusedScheme)
            refusedScheme->clear();
        return std::nullopt;
    }
    return url;
}

} // namespace lumeno
