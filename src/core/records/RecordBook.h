#pragma once
// A table of the record books edited in place: the rows of one statement, edits kept on
// one pending row and written when the user leaves that row (or the list is re-read),
// new rows written at once or, for the diary, only once they hold something.

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace lumeno {

class TDM;

class RecordBook : public QObject
{
    Q_OBJECT
public:
    // `fields` are the table's stored columns besides its counter ID; they are program
    // constants, never user text.
    // The connection is asked of the data module at each use, so that the book follows
    // it when the data file is opened again.
    RecordBook(TDM &dm, const QString &table, const QStringList &fields, QObject *parent = nullptr);

    // Runs after every save; the books rebuild their type lists here.
    void setAfterSave(std::function<void()> afterSave) { m_afterSave = std::move(afterSave); }
    // Puts an edited value into the form the table keeps it in, before it is taken.
    void setCleaner(std::function<QVariant(const QString &field, const QVariant &value)> clean)
    {
        m_clean = std::move(clean);
    }
    // A saved row that fails the rule is not kept in the table (the diary's empty entries).
    void setKeepRule(std::function<bool(const RecordBook &, int row)> keep) { m_keep = std::move(keep); }

    // Saves a pending edit, then shows the rows of a statement that selects ID and the
    // fields; other columns it selects are not kept.
    void Open(const QString &statement, const QVariantList &binds = {});
    // Saves a pending edit and drops the rows.
    void Close();
    bool isOpen() const { return m_open; }

    int rowCount() const { return int(m_rows.size()); }
    const QStringList &fields() const { return m_fields; }
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const { return value(row, field).toString(); }
    // The row's ID; 0 for a row not written yet.
    qlonglong id(int row) const;
    int rowOfId(qlonglong id) const;

    // Edits a field of a row. Editing another row than the pending one saves that first.
    // Returns false for an unknown row or field.
    bool setValue(int row, const QString &field, const QVariant &value);
    int pendingRow() const { return m_pending; }
    // Writes the pending edit (or the pending new row); true when something was written.
    // Throws DbError, keeping the edit pending.
    bool Save();

    // Appends a row with these values after saving a pending edit. Written at once, with
    // the table's defaults read back, unless `writeNow` is false: then it is the pending
    // new row, written by the next save. Returns the row.
    int Append(const QVariantMap &values, bool writeNow = true);
    // Deletes rows (in one transaction) after saving a pending edit.
    void Remove(QList<int> rows);

signals:
    // The rows were replaced.
    void reset();
    // A row's values changed (an edit, a save reading back defaults).
    void rowChanged(int row);

private:
    struct Row {
        QVariantList values; // ID first, then the fields
        bool changed = false;
    };

    int column(const QString &field) const;
    QVariantList readRow(qlonglong id) const;

    QSqlDatabase db() const;

    TDM &m_dm;
    QString m_table;
    QStringList m_fields;
    QStringList m_columns; // ID, then the fields
    QList<Row> m_rows;
    int m_pending = -1;
    bool m_open = false;
    std::function<void()> m_afterSave;
    std::function<bool(const RecordBook &, int)> m_keep;
    std::function<QVariant(const QString &, const QVariant &)> m_clean;
};

} // namespace lumeno
