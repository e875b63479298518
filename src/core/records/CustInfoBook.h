#pragma once
// The address book: contacts shown, searched, added with the current contact's type and
// sex, hidden instead of deleted; every save rebuilds the list of types in use.

#include "core/records/RecordBook.h"

namespace lumeno {

class TDM;

class CustInfoBook : public RecordBook
{
    Q_OBJECT
public:
    explicit CustInfoBook(TDM &dm, QObject *parent = nullptr);

    // The items of "查询项目", in order; the last one lists the hidden contacts.
    static QStringList queryItems();
    static QString hiddenItem() { return QStringLiteral("隐藏记录"); }

    // "显示全部": the contacts not hidden, by type and alias.
    void ShowAll();
    void ShowHidden();
    // "查询": the contacts, hidden or not, whose fields of the item contain `text` as typed.
    void Query(const QString &item, const QString &text);
    // "增加": a contact of type "朋友" and sex "男", or of the type and sex of `currentRow`.
    int Add(int currentRow);
};

} // namespace lumeno
