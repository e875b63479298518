#pragma once
// The nine preset text lists the dialogs offer as choices and remember the user's
// texts in. Held in memory for the whole run, read once at start and written once at shutdown.

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace lumeno {

class PresetLists
{
public:
    // In the order they are stored.
    static const QStringList &names();
    static constexpr int FinaInfoSlots = 14;

    QStringList list(const QString &name) const { return m_lists.value(name); }
    void setList(const QString &name, const QStringList &entries) { m_lists[name] = entries; }
    bool contains(const QString &name) const { return m_lists.contains(name); }

    // New non-blank texts go to the top; a text already there (in any letter case) stays put.
    void RememberText(const QString &name, const QString &text);

    // The account last used for one purpose (a slot of "FinaInfo"), 0 when none.
    int accountSlot(int slot) const;
    void setAccountSlot(int slot, int finaId);

    void LoadPresets(const QSqlDatabase &db);
    // Rewrites every list (FinaGet and FinaPay capped at 12 entries). Throws DbError.
    void SavePresets(const QSqlDatabase &db) const;
    void clear() { m_lists.clear(); }

private:
    QHash<QString, QStringList> m_lists;
};

} // namespace lumeno
