/*
 * Cuts delimited text into records of field views, or hands out a workbook sheet's rows in the
 * same form. Views point into the text. The exception is a field whose quotes had to be undone,
 * which points into m_unescaped. That list is cleared at the start of each record, so a record's
 * fields last only until the next call. A damaged record rewinds to its first line, skips just
 * that one line and is returned with no fields and a reason. Lines swallowed by the broken quote
 * are then read again as records of their own.
 */
#include "core/import/RecordCursor.h"

namespace lumeno {

namespace {

const QString kUnclosedQuote = QStringLiteral("引号没有结束，这一行无法读取");
const QString kTooManyFields = QStringLiteral("字段太多（超过 %1 个），不像是账单的一行");

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A last field that cannot have been cut: nothing, or a bill's mark for nothing.
bool wholeByItself(QStringView field)
{
    const QStringView t = field.trimmed();
    return t.isEmpty() || t == u"/" || t == u"-" || t == u"--";
}

} // namespace

bool RecordView::blank() const
{
    // A record with no fields counts as blank too.
    for (const QStringView f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

bool RecordCursor::atLineEnd(qsizetype i) const
{
    return i >= m_text.size() || isLineEnd(m_text[i]);
}

// "\r\n" is taken as one line end. At the end of the text nothing is counted.
void RecordCursor::skipToNextLine()
{
    const qsizetype n = m_text.size();
    while (m_pos < n && !isLineEnd(m_text[m_pos]))
        ++m_pos;
    if (m_pos < n) {
        if (m_text[m_pos] == QLatin1Char('\r') && m_pos + 1 < n && m_text[m_pos + 1] == QLatin1Char('\n'))
            ++m_pos;
        ++m_pos;
        ++m_line;
    }
}

RecordCursor::Field RecordCursor::readField(RecordView &out, int *linesCrossed)
{
    const qsizetype n = m_text.size();
    qsizetype i = m_pos;
    // Leading spaces are skipped only to look for an opening quote, except when space is the
    // delimiter. If no quote follows, the plain field below starts from m_pos again and keeps its
    // spaces.
    while (i < n && m_text[i] == QLatin1Char(' ') && m_delimiter != QLatin1Char(' '))
        ++i;
    if (i < n && m_text[i] == QLatin1Char('"')) {
        // A quoted field may go on over line ends only once the table's width is known,
        // and only so far: an unclosed quote must not swallow the rest of the file.
        const int allowance = m_width > 0 ? MaxQuotedLines : 0;
        const qsizetype start = i + 1;
        bool doubled = false;
        int crossed = 0;
        qsizetype k = start;
        for (;; ++k) {
            if (k >= n)
                return Field::Unclosed;
            const QChar c = m_text[k];
            if (c == QLatin1Char('"')) {
                // A doubled quote is a literal quote inside the field, so both characters are
                // passed over.
                if (k + 1 < n && m_text[k + 1] == QLatin1Char('"')) {
                    doubled = true;
                    ++k;
                    continue;
                }
                break;
            }
            // A line break counts once: a "\n", or a '\r' not followed by '\n'. So "a\r\nb"
            // crosses one line.
            if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (k + 1 >= n || m_text[k + 1] != QLatin1Char('\n')))) {
                if (++crossed > allowance)
                    return Field::Unclosed;
            }
        }
        QStringView value = m_text.mid(start, k - start);
        m_pos = k + 1;
        // Anything between the closing quote and the separator belongs to the field too.
        qsizetype end = m_pos;
        // Text between the closing quote and the separator is joined to the field, e.g. "ab"cd
        // reads as abcd. Trailing spaces alone there are dropped.
        while (end < n && m_text[end] != m_delimiter && !isLineEnd(m_text[end]))
            ++end;
        const QStringView rest = m_text.mid(m_pos, end - m_pos);
        if (doubled || !rest.trimmed().isEmpty()) {
            QString text = value.toString();
            if (doubled)
                text.replace(QLatin1String("\"\""), QLatin1String("\""));
            if (!rest.trimmed().isEmpty())
                text += rest.toString();
            // The new string is owned by m_unescaped so the view stays valid until the next record
            // is read.
            m_unescaped.append(text);
            value = m_unescaped.last();
        }
        m_pos = end;
        m_line += crossed;
        *linesCrossed = crossed;
        out.fields.append(value);
        return Field::Quoted;
    }
    qsizetype end = m_pos;
    while (end < n && m_text[end] != m_delimiter && !isLineEnd(m_text[end]))
        ++end;
    out.fields.append(m_text.mid(m_pos, end - m_pos));
    m_pos = end;
    *linesCrossed = 0;
    return Field::Plain;
}

bool RecordCursor::next(RecordView &out)
{
    if (m_sheet) {
        while (m_sheetRow < m_sheet->size()) {
            const TextRecord &r = (*m_sheet)[m_sheetRow++];
            out = RecordView{};
            out.line = r.line;
            for (const QString &f : r.fields)
                out.fields.append(f);
            if (out.blank())
                continue;
            ++m_contentLines;
            return true;
        }
        return false;
    }
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        const qsizetype start = m_pos;
        const int startLine = m_line;
        out.line = m_line;
        // Clearing m_unescaped here is what ends the previous record's views.
        out.fields.clear();
        out.damage.clear();
        out.complete = true;
        m_unescaped.clear();
        int crossed = 0;
        bool lastQuoted = false;
        for (;;) {
            int lines = 0;
            const Field f = readField(out, &lines);
            if (f == Field::Unclosed) {
                out.damage = kUnclosedQuote;
                break;
            }
            crossed += lines;
            lastQuoted = f == Field::Quoted;
            // The check comes after the append, so the 513th field marks the record as damaged.
            if (out.fields.size() > MaxFields) {
                out.damage = kTooManyFields.arg(MaxFields);
                break;
            }
            // A trailing delimiter gives one more empty field: "a,b," reads as three fields.
            if (m_pos < n && m_text[m_pos] == m_delimiter) {
                ++m_pos;
                continue;
            }
            break;
        }
        // A quote that spans lines but does not close into exactly the table's width is treated as
        // unclosed. For example, with width 5, a quote that closes after 3 fields is damage.
        if (out.damage.isEmpty() && crossed > 0 && out.fields.size() != m_width)
            out.damage = kUnclosedQuote; // the line breaks belong to no field of this table
        if (!out.damage.isEmpty()) {
            // The record rewinds to its own first line and drops only that line. The next call
            // resumes on the line after it.
            m_pos = start;
            m_line = startLine;
            skipToNextLine();
            out.fields.clear();
            ++m_contentLines;
            return true;
        }
        bool ended = false;
        // At the end of the text there is no line end to consume, so the record is marked as not
        // ended.
        if (m_pos < n) {
            if (m_text[m_pos] == QLatin1Char('\r') && m_pos + 1 < n && m_text[m_pos + 1] == QLatin1Char('\n'))
                ++m_pos;
            ++m_pos;
            ++m_line;
            ended = true;
        }
        if (out.blank())
            continue;
        // A last record without a line end counts as whole only if its last field closed its quote
        // or is a mark for nothing. "2024-01-01,12.5" at the end of the file is incomplete because
        // "12.5" may have been cut.
        if (!ended)
            out.complete = lastQuoted || wholeByItself(out.fields.last());
        // A record that spans lines counts its first line plus each line crossed inside quotes.
        m_contentLines += 1 + crossed;
        return true;
    }
    return false;
}

} // namespace lumeno
