/*
 * Adapts the generic record book to table dCustInfo with the address book's searches and defaults.
 * Each search item maps by its shown text to a fixed statement, while the hidden-records item is
 * handled apart. ShowAll and ShowHidden split rows by IsDel, and every save, append or remove
 * reloads the data module's customer types through the after-save hook.
 */
#include "core/records/CustInfoBook.h"

#include "core/data/TDM.h"

namespace lumeno {

namespace {

struct QueryItem {
    const char16_t *item;
    const char16_t *statement;
};

// Each "?" gets the same pattern.
const QueryItem kQueries[] = {
    {u"分类", u"select * from dCustInfo where CustType like ?"},
    {u"称呼/姓名", u"select * from dCustInfo where CustAlias like ? or CustName like ?"},
    {u"电话/手机", u"select * from dCustInfo where Tel like ?"},
    {u"单位/地址", u"select * from dCustInfo where CustCorp like ? or Address like ?"},
    {u"QQ/邮件", u"select * from dCustInfo where QQ like ? or EMAIL like ?"},
    {u"备注", u"select * from dCustInfo where MyMemo like ?"},
};

} // namespace

CustInfoBook::CustInfoBook(TDM &dm, QObject *parent)
    : RecordBook(dm, QStringLiteral("dCustInfo"),
                 {QStringLiteral("CustType"), QStringLiteral("CustAlias"), QStringLiteral("CustName"),
                  QStringLiteral("Sex"), QStringLiteral("Tel"), QStringLiteral("CustCorp"), QStringLiteral("EMAIL"),
                  QStringLiteral("QQ"), QStringLiteral("Address"), QStringLiteral("MyMemo"), QStringLiteral("IsDel")},
                 parent)
{
    // The lambda captures the data module by reference, so the module must outlive the book.
    setAfterSave([&dm] { dm.LoadCustTypes(); });
}

QStringList CustInfoBook::queryItems()
{
    QStringList items;
    for (const QueryItem &q : kQueries)
        items.append(QString::fromUtf16(q.item));
    items.append(hiddenItem());
    return items;
}

void CustInfoBook::ShowAll()
{
    // coalesce counts a null IsDel as not hidden, while IsDel<>0 below is never true for null, so
    // such rows appear only in this list.
    Open(QStringLiteral("select * from dCustInfo where coalesce(IsDel, 0)=0 order by CustType, CustAlias"));
}

void CustInfoBook::ShowHidden()
{
    Open(QStringLiteral("select * from dCustInfo where IsDel<>0 order by CustType, CustAlias"));
}

void CustInfoBook::Query(const QString &item, const QString &text)
{
    if (item == hiddenItem()) {
        ShowHidden();
        return;
    }
    // Typing 张 gives %张%, a contains-match; a % or _ typed by the user keeps its LIKE meaning.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    // An item that matches no entry opens nothing, and the rows already shown stay.
    for (const QueryItem &q : kQueries) {
        if (item != QString::fromUtf16(q.item))
            continue;
        const QString statement = QString::fromUtf16(q.statement);
        // One bind per ? in the statement, all the same pattern: two for 称呼/姓名, one for 分类.
        Open(statement, QVariantList(statement.count(QLatin1Char('?')), pattern));
        return;
    }
}

int CustInfoBook::Add(int currentRow)
{
    QString type = QStringLiteral("朋友");
    QString sex = QStringLiteral("男");
    // An out-of-range row, such as -1 when nothing is selected, keeps the defaults.
    if (currentRow >= 0 && currentRow < rowCount()) {
        type = text(currentRow, QStringLiteral("CustType"));
        sex = text(currentRow, QStringLiteral("Sex"));
    }
    return Append({{QStringLiteral("CustType"), type}, {QStringLiteral("Sex"), sex}, {QStringLiteral("IsDel"), 0}});
}

} // namespace lumeno
