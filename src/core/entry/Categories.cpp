/*
 * Reads and writes rows of dFinaItemInfo and places the picker that offers them. Row queries
 * select kColumns and fromQuery reads them in that order. Add and SetDeleted both write through
 * Save, which fixes identifier, level and sort key in a transaction, then refreshes the cached
 * lists and posts CategoriesSaved.
 */
#include "core/entry/Categories.h"

#include "core/data/DbTransaction.h"
#include "core/data/Notifier.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"

namespace lumeno {

namespace {

const QString kColumns
    = QStringLiteral("FinaItemID, FinaItemType, FinaItemGroup, FinaItemLevel, FinaItemName, IsDel, RecNo");

Category fromQuery(const QSqlQuery &q)
{
    return {q.value(0).toInt(),    q.value(1).toInt(),      q.value(2).toInt(), q.value(3).toInt(),
            q.value(4).toString(), q.value(5).toInt() != 0, q.value(6).toInt()};
}

QList<Category> readAll(QSqlQuery q)
{
    QList<Category> rows;
    while (q.next())
        rows.append(fromQuery(q));
    return rows;
}

} // namespace

// Any type other than 1, 2 or 3 gives an empty text.
QString Categories::typeText(int type)
{
    switch (type) {
    case 1: return QStringLiteral("收入");
    case 2: return QStringLiteral("支出");
    case 3: return QStringLiteral("收入+支出");
    }
    return {};
}

QString Categories::displayName(const Category &c)
{
    return c.group != 0 ? QStringLiteral("    ") + c.name : c.name;
}

QList<Category> Categories::LoadAll(const QSqlDatabase &db)
{
    return readAll(sql::exec(db, QStringLiteral("select %1 from dFinaItemInfo order by FinaItemID").arg(kColumns)));
}

QList<Category> Categories::LoadCategoryPage(const QSqlDatabase &db, const QString &types)
{
    // Only the exact text "-1", blanks aside, lists the deleted rows. Any other text is a comma
    // list of types, and a part that is not a number binds 0.
    if (types.trimmed() == QLatin1String("-1"))
        return readAll(sql::exec(db, QStringLiteral("select %1 from dFinaItemInfo where IsDel=1 "
                                                    "order by RecNo, FinaItemLevel, FinaItemID")
                                         .arg(kColumns)));
    // The type list is a fixed choice of the page, but it still travels as bound values.
    QVariantList binds;
    QStringList marks;
    for (const QString &t : types.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        binds << t.trimmed().toInt();
        marks << QStringLiteral("?");
    }
    return readAll(sql::exec(db,
                             QStringLiteral("select %1 from dFinaItemInfo where FinaItemType in (%2) and IsDel=0 "
                                            "order by RecNo, FinaItemLevel, FinaItemID")
                                 .arg(kColumns, marks.join(QLatin1Char(','))),
                             binds));
}

CategoryGroups Categories::LoadCategoryGroups(const QSqlDatabase &db)
{
    // Index 0 of both lists stands for "no parent": key "0" with an empty name. This keeps keys
    // and names aligned with the rows appended below.
    CategoryGroups g{{QStringLiteral("0")}, {QString()}};
    // Only undeleted top-level rows can be parents, and the placeholder name Add gives a new row
    // is left out.
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("select FinaItemID, FinaItemType, FinaItemGroup, FinaItemName from dFinaItemInfo "
                       "where FinaItemType in (?, ?, ?) and FinaItemGroup=0 and IsDel=0 and FinaItemName<>? "
                       "order by FinaItemType, FinaItemID"),
        {1, 2, 3, QStringLiteral("新科目")});
    while (q.next()) {
        g.keys << q.value(0).toString();
        g.names << q.value(3).toString();
    }
    return g;
}

Category Categories::Load(const QSqlDatabase &db, int id)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select %1 from dFinaItemInfo where FinaItemID=?").arg(kColumns), {id});
    return q.next() ? fromQuery(q) : Category{};
}

Category Categories::Save(TDM &dm, Category c)
{
    const QSqlDatabase db = dm.db();
    DbTransaction t(db);
    if (c.id == 0)
        c.id = dm.NewId(QStringLiteral("FinaItemID"));
    c.name = c.name.trimmed();
    // A sub-category sorts under its parent. With parent 12 and its own id 30 it gets level 2 and
    // recNo 12, while the parent has level 1 and recNo 12. Ordering by RecNo, level and id then
    // puts the parent first and its children after it.
    if (c.group != 0) {
        c.level = 2;
        c.recNo = c.group;
    } else {
        c.level = 1;
        c.recNo = c.id;
    }
    sql::exec(db,
              QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemLevel, "
                             "FinaItemName, IsDel, RecNo) values(?, ?, ?, ?, ?, ?, ?) "
                             "on conflict(FinaItemID) do update set FinaItemType=excluded.FinaItemType, "
                             "FinaItemGroup=excluded.FinaItemGroup, FinaItemLevel=excluded.FinaItemLevel, "
                             "FinaItemName=excluded.FinaItemName, IsDel=excluded.IsDel, RecNo=excluded.RecNo"),
              {c.id, c.type, c.group, c.level, c.name, c.isDel ? 1 : 0, c.recNo});
    t.commit();
    dm.RefreshCategoryLists();
    Notifier::post(Notice::CategoriesSaved);
    return c;
}

Category Categories::Add(TDM &dm, const Category *current)
{
    Category c;
    c.name = QStringLiteral("新科目");
    // With no current row, the new one keeps the defaults: income, top level, no parent.
    if (current) {
        c.type = current->type;
        c.level = current->level;
        c.group = current->group;
    }
    return Save(dm, c);
}

void Categories::SetDeleted(TDM &dm, int id, bool deleted)
{
    Category c = Load(dm.db(), id);
    // An id with no row loads as the empty Category, whose id 0 ends the call without a save.
    if (c.id == 0)
        return;
    c.isDel = deleted;
    Save(dm, c);
}

QList<Category> Categories::PickerParents(const QSqlDatabase &db, int kind)
{
    // Type 3 rows count for both kinds, so they are listed for income and for expense alike.
    return readAll(
        sql::exec(db,
                  QStringLiteral("select %1 from dFinaItemInfo where FinaItemType in (?, 3) and FinaItemLevel=1 "
                                 "and IsDel=0 order by FinaItemType, FinaItemID")
                      .arg(kColumns),
                  {kind}));
}

QList<Category> Categories::PickerChildren(const QSqlDatabase &db, int parentId)
{
    return readAll(sql::exec(db,
                             QStringLiteral("select %1 from dFinaItemInfo where FinaItemGroup=? and IsDel=0 "
                                            "order by FinaItemID")
                                 .arg(kColumns),
                             {parentId}));
}

QRect Categories::PlacePicker(const QRect &editor, const QSize &picker, const QRect &workArea)
{
    // Take a work area of 0,0 1000x800, editor rows 700 to 719 and a 300x200 picker. Top starts at
    // 721, which would end past 800. There are 700 rows above against 80 below, so the picker goes
    // above, at 500, with its full height.
    int left = editor.left();
    int top = editor.bottom() + 1 + 1; // one pixel under the editor's last row
    int width = picker.width();
    int height = picker.height();
    if (workArea.width() < width)
        width = workArea.width();
    const int workRight = workArea.left() + workArea.width();
    const int workBottom = workArea.top() + workArea.height();
    if (left + width > workRight)
        left = workRight - width;
    if (left < workArea.left())
        left = workArea.left();
    const int roomAbove = editor.top() - workArea.top();
    const int roomBelow = workBottom - (editor.bottom() + 1);
    if (top + height > workBottom && roomAbove > roomBelow)
        top = editor.top() - height;
    // If the picker still reaches outside the work area, its height is cut to the part that fits,
    // above or below.
    if (top < workArea.top()) {
        height -= workArea.top() - top;
        top = workArea.top();
    }
    if (top + height > workBottom)
        height = workBottom - top;
    return QRect(left, top, width, height);
}

} // namespace lumeno
