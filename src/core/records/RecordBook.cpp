/*
 * Holds the rows of one statement in memory as value lists, ID first and then the fields, and
 * writes edits back to a single table. setValue marks one pending row. Open, Close, Append, Remove
 * and an edit of another row all call Save first, so at most one row holds unwritten changes. Save
 * chooses insert, update or delete from the row's ID and the keep rule, then runs the after-save
 * hook; the cleaner shapes values before they are stored.
 */
#include "core/records/RecordBook.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace lumeno {

namespace {
const QString kId = QStringLiteral("ID");
}

RecordBook::RecordBook(TDM &dm, const QString &table, const QStringList &fields, QObject *parent)
    : QObject(parent), m_dm(dm), m_table(table), m_fields(fields)
{
    // Column 0 is always ID, which lets the code treat index 0 as the key and refuse edits to it.
    m_columns = QStringList{kId} + fields;
}

QSqlDatabase RecordBook::db() const
{
    return m_dm.db();
}

int RecordBook::column(const QString &field) const
{
    // The match ignores case, so "custtype" finds CustType; an unknown name gives -1.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordBook::value(int row, const QString &field) const
{
    const int c = column(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row].values.value(c);
}

qlonglong RecordBook::id(int row) const
{
    return value(row, kId).toLongLong();
}

int RecordBook::rowOfId(qlonglong id) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (this->id(r) == id)
            return r;
    return -1;
}

void RecordBook::Open(const QString &statement, const QVariantList &binds)
{
    Save();
    QList<Row> rows;
    QSqlQuery q = sql::exec(db(), statement, binds);
    const QSqlRecord record = q.record();
    QList<int> from;
    // Each book column is mapped to its result column once; a column the statement does not select
    // stays null in every row.
    for (const QString &c : std::as_const(m_columns))
        from.append(record.indexOf(c));
    while (q.next()) {
        Row row;
        row.values.reserve(m_columns.size());
        for (int i : std::as_const(from))
            row.values.append(i >= 0 ? q.value(i) : QVariant());
        rows.append(row);
    }
    m_rows = rows;
    m_pending = -1;
    m_open = true;
    emit reset();
}

void RecordBook::Close()
{
    Save();
    m_rows.clear();
    m_pending = -1;
    m_open = false;
    emit reset();
}

bool RecordBook::setValue(int row, const QString &field, const QVariant &given)
{
    const QVariant value = m_clean ? m_clean(field, given) : given;
    const int c = column(field);
    // c <= 0 rejects both unknown fields and the ID column; the cleaner has already run even when
    // the edit is refused.
    if (row < 0 || row >= m_rows.size() || c <= 0)
        return false;
    // Leaving a row writes it before the new edit begins, so no two rows are pending at once.
    if (m_pending >= 0 && m_pending != row)
        Save();
    Row &r = m_rows[row];
    // The null check makes a change from null to a value that compares equal still count as an
    // edit.
    if (r.values[c] == value && r.values[c].isNull() == value.isNull())
        return true;
    r.values[c] = value;
    r.changed = true;
    m_pending = row;
    emit rowChanged(row);
    return true;
}

QVariantList RecordBook::readRow(qlonglong id) const
{
    QVariantList values;
    QSqlQuery q = sql::exec(db(), QStringLiteral("select * from %1 where ID=?").arg(m_table), {id});
    if (!q.next())
        return values;
    const QSqlRecord record = q.record();
    for (const QString &c : m_columns) {
        const int i = record.indexOf(c);
        values.append(i >= 0 ? q.value(i) : QVariant());
    }
    return values;
}

bool RecordBook::Save()
{
    if (m_pending < 0 || m_pending >= m_rows.size())
        return false;
    const int row = m_pending;
    Row &r = m_rows[row];
    if (!r.changed) {
        m_pending = -1;
        return false;
    }
    const bool keep = !m_keep || m_keep(*this, row);
    const qlonglong rowId = id(row);
    if (rowId == 0 && !keep) {
        // A new row that holds nothing worth keeping is never written.
        r.changed = false;
        m_pending = -1;
        return false;
    }
    // A stored row that fails the keep rule is deleted and its ID cleared, so a later edit inserts
    // it again.
    if (rowId != 0 && !keep) {
        sql::exec(db(), QStringLiteral("delete from %1 where ID=?").arg(m_table), {rowId});
        r.values[0] = QVariant();
    } else {
        QStringList sets;
        QVariantList binds;
        // The binds follow the order of m_fields, matching both the insert's column list and the
        // update's set list.
        for (int c = 1; c < m_columns.size(); ++c)
            binds.append(r.values[c]);
        if (rowId == 0) {
            QStringList marks;
            for (int c = 1; c < m_columns.size(); ++c)
                marks.append(QStringLiteral("?"));
            QSqlQuery q
                = sql::exec(db(),
                            QStringLiteral("insert into %1(%2) values(%3)")
                                .arg(m_table, m_fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                            binds);
            // The new ID makes later saves of this row updates rather than inserts.
            r.values[0] = q.lastInsertId();
        } else {
            for (const QString &f : std::as_const(m_fields))
                sets.append(f + QStringLiteral("=?"));
            binds.append(rowId);
            sql::exec(db(), QStringLiteral("update %1 set %2 where ID=?").arg(m_table, sets.join(QStringLiteral(", "))),
                      binds);
        }
    }
    r.changed = false;
    m_pending = -1;
    emit rowChanged(row);
    if (m_afterSave)
        m_afterSave();
    return true;
}

int RecordBook::Append(const QVariantMap &values, bool writeNow)
{
    Save();
    Row row;
    // Fields that are not given stay null; keys naming no field, or naming ID, are skipped.
    row.values.resize(m_columns.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int c = column(it.key());
        if (c > 0)
            row.values[c] = it.value();
    }
    if (writeNow) {
        QStringList names;
        QStringList marks;
        QVariantList binds;
        // The insert names only the given fields, so the table's defaults fill the rest and are
        // read back below.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (column(it.key()) <= 0)
                continue;
            names.append(it.key());
            marks.append(QStringLiteral("?"));
            binds.append(it.value());
        }
        QSqlQuery q = sql::exec(db(),
                                QStringLiteral("insert into %1(%2) values(%3)")
                                    .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                binds);
        const QVariantList stored = readRow(q.lastInsertId().toLongLong());
        // If the read-back finds no row, the row keeps the given values and a null ID, which id()
        // reads as 0.
        if (!stored.isEmpty())
            row.values = stored;
    } else {
        row.changed = true;
    }
    m_rows.append(row);
    const int at = int(m_rows.size()) - 1;
    if (!writeNow)
        m_pending = at;
    m_open = true;
    emit reset();
    if (writeNow && m_afterSave)
        m_afterSave();
    return at;
}

void RecordBook::Remove(QList<int> rows)
{
    Save();
    // Sorting and removing duplicates lets removeAt go from the highest index down without
    // shifting rows still to be removed: 3, 1, 3 become 1, 3 and are removed as 3, then 1.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    DbTransaction t(db());
    for (int r : std::as_const(rows)) {
        // Rows never written (ID 0) and indices out of range send no delete.
        if (r >= 0 && r < m_rows.size() && id(r) != 0)
            sql::exec(db(), QStringLiteral("delete from %1 where ID=?").arg(m_table), {id(r)});
    }
    t.commit();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it >= 0 && *it < m_rows.size())
            m_rows.removeAt(*it);
    m_pending = -1;
    emit reset();
    if (m_afterSave)
        m_afterSave();
}

} // namespace lumeno
