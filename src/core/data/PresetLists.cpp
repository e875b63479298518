/*
 * Holds named preset text lists in a hash keyed by list name. They are loaded from dDefInfo rows
 * grouped by DefType and ordered by RecNo, and written back the same way. FinaInfo is kept as a
 * fixed set of account-id slots rather than a free list. LoadPresets fills every list in names(),
 * and SavePresets rewrites the whole table from memory, so lists not in names() are never stored.
 */
#include "core/data/PresetLists.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"

namespace lumeno {

const QStringList &PresetLists::names()
{
    static const QStringList n = {
        QStringLiteral("FinaGet"),   QStringLiteral("FinaPay"),      QStringLiteral("FinaInfo"),
        QStringLiteral("FinaMoney"), QStringLiteral("FinaBank"),     QStringLiteral("FinaDebit"),
        QStringLiteral("FinaStock"), QStringLiteral("BatchNameGet"), QStringLiteral("BatchNamePay"),
    };
    return n;
}

void PresetLists::RememberText(const QString &name, const QString &text)
{
    // Whitespace-only texts return before the list is touched, so no empty list is created for
    // them.
    if (text.trimmed().isEmpty())
        return;
    QStringList &l = m_lists[name];
    for (const QString &entry : l)
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return;
    // Newest entries go first, so SavePresets' cap of 12 keeps the most recent texts.
    l.prepend(text);
}

int PresetLists::accountSlot(int slot) const
{
    // Slots are 0-based; an index past the list gives an empty string and so 0.
    return m_lists.value(QStringLiteral("FinaInfo")).value(slot).toInt();
}

void PresetLists::setAccountSlot(int slot, int finaId)
{
    QStringList &l = m_lists[QStringLiteral("FinaInfo")];
    // The list is padded with '0' to 14 slots first, so setting slot 5 on an empty list gives 14
    // entries with only index 5 set; a slot outside the list is ignored.
    while (l.size() < FinaInfoSlots)
        l.append(QStringLiteral("0"));
    if (slot >= 0 && slot < l.size())
        l[slot] = QString::number(finaId);
}

void PresetLists::LoadPresets(const QSqlDatabase &db)
{
    for (const QString &name : names()) {
        QStringList l;
        // RecNo 1 to 14 maps to slots 0 to 13; missing positions become '0', and RecNo values
        // outside that range are dropped.
        if (name == QLatin1String("FinaInfo")) {
            QSqlQuery q = sql::exec(
                db, QStringLiteral("select RecNo, DefText from dDefInfo where DefType=? order by RecNo"), {name});
            QHash<int, QString> byPosition;
            while (q.next())
                byPosition.insert(q.value(0).toInt(), q.value(1).toString());
            for (int pos = 1; pos <= FinaInfoSlots; ++pos)
                l.append(byPosition.value(pos, QStringLiteral("0")));
        } else {
            QSqlQuery q
                = sql::exec(db, QStringLiteral("select DefText from dDefInfo where DefType=? order by RecNo"), {name});
            while (q.next())
                l.append(q.value(0).toString());
        }
        m_lists.insert(name, l);
    }
}

void PresetLists::SavePresets(const QSqlDatabase &db) const
{
    DbTransaction t(db);
    // All rows are deleted and rewritten inside one transaction, with RecNo counting from 1 within
    // each list.
    sql::exec(db, QStringLiteral("delete from dDefInfo"));
    for (const QString &name : names()) {
        const QStringList l = m_lists.value(name);
        const bool capped = name == QLatin1String("FinaGet") || name == QLatin1String("FinaPay");
        const int n = capped ? std::min<int>(12, l.size()) : l.size();
        for (int i = 0; i < n; ++i)
            sql::exec(db, QStringLiteral("insert into dDefInfo(RecNo, DefType, DefText) values(?, ?, ?)"),
                      {i + 1, name, l[i]});
    }
    t.commit();
}

} // namespace lumeno
