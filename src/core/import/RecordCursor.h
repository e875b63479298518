#pragma once
// Reads a separated-value text one record at a time, as views into the text, so that a
// large file never lives in memory as millions of little strings. A record the file
// leaves unreadable (a quote that never closes, far too many fields) is handed out as
// damaged with its line, and reading goes on at the next line.

#include "core/import/BillText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace lumeno {

// One record: its fields (valid until the cursor moves on) and the line it starts on.
struct RecordView {
    int line = 0;
    QList<QStringView> fields;
    // False for the file's last record when the file stops inside it: no line end after
    // it and a last field that may have been cut (a download that stopped).
    bool complete = true;
    QString damage; // why the record could not be read; empty when it could

    QString field(int i) const { return i >= 0 && i < fields.size() ? fields[i].toString() : QString(); }
    bool blank() const;
};

class RecordCursor
{
public:
    // Far beyond any bill's columns; a line with more is no row of a bill.
    static constexpr int MaxFields = 512;
    // A quoted field may hold line breaks, but not more than this many.
    static constexpr int MaxQuotedLines = 50;

    RecordCursor(QStringView text, QChar delimiter) : m_text(text), m_delimiter(delimiter) {}
    // The rows of a workbook's sheet, handed out the same way.
    explicit RecordCursor(const QList<TextRecord> *sheet) : m_sheet(sheet) {}

    // The number of fields a record of the table has, once its header is known. Only
    // then may a quoted field go on over a line end, and only when it closes into a
    // record of exactly this width: a quote left open otherwise damages its own line alone.
    void setWidth(int width) { m_width = width; }

    // The next record that holds anything; false at the end of the text.
    bool next(RecordView &out);

    // Lines holding anything but blanks and separators, read so far.
    int contentLines() const { return m_contentLines; }

private:
    enum class Field { Plain, Quoted, Unclosed };
    // Reads one field from m_pos; appends its view; returns how it ended.
    Field readField(RecordView &out, int *linesCrossed);
    void skipToNextLine();
    bool atLineEnd(qsizetype i) const;

    QStringView m_text;
    QChar m_delimiter;
    int m_width = 0;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_contentLines = 0;
    QStringList m_unescaped; // fields whose doubled quotes had to be undone
    const QList<TextRecord> *m_sheet = nullptr;
    qsizetype m_sheetRow = 0;
};

} // namespace lumeno
