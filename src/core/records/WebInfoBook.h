#pragma once
// The web login book: sites by type, searched by name, address and memo, added with the
// current row's type. Passwords are kept sealed (WebPasswordVault) and shown only on
// request; a site is opened only when its address is a web address.

#include "core/records/RecordBook.h"

#include <QUrl>
#include <optional>

namespace lumeno {

class TDM;

class WebInfoBook : public RecordBook
{
    Q_OBJECT
public:
    explicit WebInfoBook(TDM &dm, QObject *parent = nullptr);

    static QString allTypes() { return QStringLiteral("显示所有"); }
    // The sites of a type, or all of them for allTypes().
    void ShowType(const QString &type);
    // "查询": sites whose name, address or memo contains the trimmed text, whatever their type.
    void Query(const QString &text);
    // "增加": a site of type "论坛", or of the type of `currentRow`, named "新网页" at "http://www.".
    int Add(int currentRow);

    // The row's password in clear; nothing when it cannot be opened.
    std::optional<QString> password(int row) const;
    // A stored password that cannot be opened now: the key is locked or is not its key.
    bool passwordLocked(int row) const;
    // Seals the typed password into the row's pending edit.
    bool setPassword(int row, const QString &plain);

    // An address as it is kept: without line breaks and surrounding blanks.
    static QString CleanAddress(const QString &text);

    // The address to hand to the system for `text`: only http and https; an address
    // without a scheme is taken as http. When refused, `refusedScheme` names the scheme.
    static std::optional<QUrl> SiteUrl(const QString &text, QString *refusedScheme = nullptr);
};

} // namespace lumeno
