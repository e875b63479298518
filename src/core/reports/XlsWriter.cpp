/*
 * Builds a BIFF8 workbook stream in memory from an export table, then hands it to the compound
 * file builder. Workbook first writes each sheet's cells into its own byte stream while collecting
 * shared strings, column widths and number formats. Only then can it write the globals, whose
 * font, format, XF, sheet and shared-string records those cells refer to by index. Each sheet's
 * BOUNDSHEET offset is patched in last, once the globals' size is known. Bytes assembles
 * little-endian fields, record frames them, and StringTable removes duplicate texts and splits the
 * string table across CONTINUE records.
 */
#include "core/reports/XlsWriter.h"

#include "core/reports/CompoundFile.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace lumeno {

namespace {

// Record types.
constexpr quint16 rBOF = 0x0809, rEOF = 0x000A, rCODEPAGE = 0x0042, rWINDOW1 = 0x003D, rFONT = 0x0031, rFORMAT = 0x041E,
                  rXF = 0x00E0, rSTYLE = 0x0293, rBOUNDSHEET = 0x0085, rSST = 0x00FC, rCONTINUE = 0x003C,
                  rEXTSST = 0x00FF, rDATEMODE = 0x0022, rDIMENSIONS = 0x0200, rCOLINFO = 0x007D, rLABELSST = 0x00FD,
                  rNUMBER = 0x0203, rWINDOW2 = 0x023E, rDEFCOLWIDTH = 0x0055, rCOUNTRY = 0x008C, rBOOKBOOL = 0x00DA,
                  rPRECISION = 0x000E;
// Largest record body the string table writes; an SST or CONTINUE body is flushed before it would
// pass this size.
constexpr int kMaxRecordBody = 8224;
// Custom number formats are numbered from here: format i of the workbook gets 164 + i, and its XF
// points at that number.
constexpr int kFirstCustomFormat = 164;
// The style XFs written in the globals take indices 0 to 14, so the first cell XF is 15; titles
// use 16, and each distinct number format gets 17, 18 and so on, in the order of formats.
constexpr int kDefaultXf = 15;
constexpr int kTitleXf = 16;
constexpr int kFirstNumberXf = 17;

// Accumulates little-endian fields in data; every writer appends and none overwrites.
class Bytes
{
public:
    QByteArray data;
    void u8(quint8 v) { data += char(v); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        // The double's bit pattern is copied into an integer so it can be byte-swapped and written
        // in little-endian order.
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        data.append(b, 8);
    }
    void utf16(const QString &s)
    {
        for (const QChar c : s)
            u16(c.unicode());
    }
    // A string with a 16-bit length, always stored as UTF-16.
    void unicodeString(const QString &s)
    {
        // The length counts UTF-16 units, not characters, and is cut to 16 bits; the flag byte
        // that follows is the same one the shared string table writes before each text.
        u16(quint16(s.size()));
        u8(0x01);
        utf16(s);
    }
    // A string with an 8-bit length (sheet and font names).
    void shortUnicodeString(const QString &s)
    {
        u8(quint8(s.size()));
        u8(0x01);
        utf16(s);
    }
};

// Frames body with its type and a 16-bit length, which cannot exceed 65,535, so large contents
// such as the shared strings are split by their writer.
void record(QByteArray &out, quint16 type, const QByteArray &body)
{
    Bytes h;
    h.u16(type);
    h.u16(quint16(body.size()));
    out += h.data;
    out += body;
}

// The BOF body that opens a substream; the call sites pass 0x0005 for the globals and 0x0010 for a
// sheet.
QByteArray bof(quint16 kind)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0x00000000);
    b.u32(0x00000006);
    return b.data;
}

QByteArray font(bool bold)
{
    Bytes b;
    b.u16(220); // 11 pt in twentieths
    b.u16(0);
    b.u16(0x7FFF);
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(134); // GB2312
    b.u8(0);
    b.shortUnicodeString(QStringLiteral("宋体"));
    return b.data;
}

// fontIndex and format are indices into the FONT and FORMAT records written in the globals; used
// and align are written unchanged as single bytes.
QByteArray xf(quint16 fontIndex, quint16 format, bool style, quint8 used, quint8 align = 0x20)
{
    Bytes b;
    b.u16(fontIndex);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001); // style XFs: locked, style, no parent; cells: locked, parent 0
    b.u8(align);
    b.u8(0);
    b.u8(0);
    b.u8(used);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0); // window text on window background
    return b.data;
}

// The first `n` UTF-16 units of `s`, one fewer when the cut would fall between the two
// halves of a character outside the basic plane: half a character makes the file unreadable.
qsizetype wholeUnits(QStringView s, qsizetype n)
{
    // Example: for "a" followed by one surrogate pair (3 units) and n = 2, unit 1 is a high
    // surrogate and unit 2 a low one, so the result is 1. An n at or past the end returns the
    // whole length, and a negative n returns 0.
    if (n >= s.size())
        return s.size();
    if (n > 0 && s.at(n - 1).isHighSurrogate() && s.at(n).isLowSurrogate())
        --n;
    return std::max<qsizetype>(n, 0);
}

QString leftWhole(const QString &s, qsizetype n)
{
    return s.left(wholeUnits(s, n));
}

// Display width of a text in characters; wide (CJK) characters count twice.
int textWidth(const QString &text)
{
    // Counts UTF-16 units, so a character outside the basic plane adds 2 for each of its halves;
    // example: "ab" followed by two CJK ideographs gives 6.
    int w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

// The shared strings and where each one starts, for the index that follows the table.
class StringTable
{
public:
    // Returns the string's index in first-seen order; a repeat gets the earlier index but still
    // counts towards m_total, which the SST header reports as the number of references.
    int add(const QString &s)
    {
        ++m_total;
        const auto it = m_index.constFind(s);
        if (it != m_index.constEnd())
            return *it;
        const int i = int(m_strings.size());
        m_strings.append(s);
        m_index.insert(s, i);
        return i;
    }

    // Appends SST and its CONTINUE records, then EXTSST, to `out`.
    void write(QByteArray &out) const
    {
        const int unique = int(m_strings.size());
        // Strings per EXTSST bucket: the ceiling of unique/128, at least 8; example: 2,000 strings
        // give 16 per bucket, 500 strings give 8.
        const int perBucket = std::max(8, (unique + 127) / 128);
        Bytes ext;
        ext.u16(quint16(perBucket));

        quint16 type = rSST;
        Bytes cur;
        cur.u32(quint32(m_total));
        cur.u32(quint32(unique));
        // Writes the pending body as a record of the current type; each record after the first SST
        // is a CONTINUE, and the body starts again empty.
        auto flush = [&] {
            record(out, type, cur.data);
            type = rCONTINUE;
            cur.data.clear();
        };
        for (int i = 0; i < unique; ++i) {
            const QString &s = m_strings[i];
            // A string's length and flags may not be split from its first character, which
            // may take two units.
            if (cur.data.size() + 7 > kMaxRecordBody)
                flush();
            // Every perBucket-th string gets an index entry, taken after any flush. The first
            // field is its absolute position in out once the pending body is framed: out's size,
            // plus the 4-byte header, plus the bytes already pending. The second is its offset
            // inside that record, header included.
            if (i % perBucket == 0) {
                ext.u32(quint32(out.size() + 4 + cur.data.size()));
                ext.u16(quint16(4 + cur.data.size()));
                ext.u16(0);
            }
            cur.u16(quint16(s.size()));
            cur.u8(0x01);
            qsizetype at = 0;
            while (at < s.size()) {
                // Room left in this body, in whole UTF-16 units.
                const qsizetype room = (kMaxRecordBody - cur.data.size()) / 2;
                // A character's two halves stay in one record.
                const qsizetype take = wholeUnits(QStringView(s).mid(at), room);
                // Either no unit fits, or the only one that fits is the first half of a pair: a
                // CONTINUE is started and the same string goes on there.
                if (take <= 0) {
                    flush();
                    cur.u8(0x01); // the rest of a split string repeats its flags
                    continue;
                }
                cur.utf16(s.mid(at, take));
                at += take;
            }
        }
        // The last body is always written, so an empty table still gets an SST with its two
        // counts.
        flush();
        record(out, rEXTSST, ext.data);
    }

private:
    QList<QString> m_strings;
    // Maps each text to its index in m_strings, so repeats are found without a search.
    QHash<QString, int> m_index;
    qsizetype m_total = 0;
};

} // namespace

QString XlsWriter::SheetName(const QString &title, int sheet)
{
    QString name;
    for (const QChar c : title)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            name += c;
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    const QString suffix = sheet > 1 ? QStringLiteral("(%1)").arg(sheet) : QString();
    // The suffix is measured first so that name and suffix together stay within 31 units, without
    // halving a surrogate pair.
    name = leftWhole(name, 31 - suffix.size());
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name + suffix;
}

std::optional<double> XlsWriter::NumberOf(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool percent = false;
    if (t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
        percent = true;
    }
    t.remove(QLatin1Char(','));
    for (const QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return std::nullopt;
    // A percentage is the shown decimal divided by 100, read as one decimal ("57e-2"), so
    // that "57%" is the number nearest 0.57 itself; multiplying by 0.01, which binary does
    // not hold exactly, came out one step off.
    if (percent)
        t += QStringLiteral("e-2");
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QByteArray> XlsWriter::Workbook(const ExportTable &table, const ExportProgress &progress)
{
    // Columns past MaxColumns are left out of every row.
    const int columns = int(std::min<qsizetype>(table.columns.size(), MaxColumns));

    // One cell format per distinct number format.
    QStringList formats;
    QList<int> columnXf;
    for (int c = 0; c < columns; ++c) {
        const QString &f = table.columns[c].numberFormat;
        if (f.isEmpty()) {
            // -1 marks a text column: its cells never become NUMBER records.
            columnXf << -1;
            continue;
        }
        if (!formats.contains(f))
            formats << f;
        // Example: formats "0.00", "0%", "0.00" in columns 0 to 2 give XFs 17, 18 and 17.
        columnXf << kFirstNumberXf + int(formats.indexOf(f));
    }

    // Every line of the table in order: titles, rows, footers. Each sheet repeats the
    // titles at its top.
    QStringList captions;
    for (int c = 0; c < columns; ++c)
        captions << table.columns[c].caption;
    const qsizetype dataLines = table.rows.size() + table.footers.size();
    const int titleLines = table.showTitles ? 1 : 0;
    const qsizetype perSheet = MaxSheetRows - titleLines;
    // Sheets needed, rounded up; example: 100,000 data lines with titles give 65,535 lines per
    // sheet and 2 sheets, and an empty table still gets one sheet.
    const int sheets = int(std::max<qsizetype>(1, (dataLines + perSheet - 1) / perSheet));

    StringTable strings;
    // Widths start at 8 characters and are kept across sheets, so a later sheet's columns are at
    // least as wide as an earlier sheet's.
    QList<int> widths(columns, 8);
    QList<QByteArray> sheetStreams;
    const qsizetype total = table.rows.size();
    qsizetype line = 0;
    for (int s = 0; s < sheets; ++s) {
        const qsizetype first = line;
        const qsizetype last = std::min(dataLines, first + perSheet);
        const int rowsHere = int(titleLines + (last - first));

        QByteArray cells;
        // Writes one row at row rw of the current sheet. Empty texts write no cell but are still
        // measured, and titles always go as bold strings. A cell in a number column goes as a
        // NUMBER only when NumberOf reads it, otherwise as a shared string.
        auto putRow = [&](int rw, const QStringList &texts, bool title) {
            for (int c = 0; c < columns; ++c) {
                // A cell holds at most 32,767 UTF-16 units.
                const QString text = leftWhole(texts.value(c), 32767);
                // The width is the display width plus 2, capped at 60, and never shrinks below the
                // current width.
                widths[c] = std::max(widths[c], std::min(60, textWidth(text) + 2));
                if (text.isEmpty())
                    continue;
                Bytes b;
                b.u16(quint16(rw));
                b.u16(quint16(c));
                const std::optional<double> number = (!title && columnXf[c] >= 0) ? NumberOf(text) : std::nullopt;
                if (number) {
                    b.u16(quint16(columnXf[c]));
                    b.f64(*number);
                    record(cells, rNUMBER, b.data);
                } else {
                    b.u16(quint16(title ? kTitleXf : kDefaultXf));
                    b.u32(quint32(strings.add(text)));
                    record(cells, rLABELSST, b.data);
                }
            }
        };
        int rw = 0;
        if (titleLines)
            putRow(rw++, captions, true);
        for (qsizetype l = first; l < last; ++l) {
            // Progress is reported for data rows only; footers follow without a check, and a
            // cancelled export returns nothing rather than a partial workbook.
            if (l < total && !ContinueExport(progress, l, total))
                return std::nullopt;
            // Lines past the rows are footers, indexed from 0 once the row count is subtracted.
            putRow(rw++, l < total ? table.rows[l] : table.footers[l - total], false);
        }
        line = last;

        QByteArray sheet;
        record(sheet, rBOF, bof(0x0010));
        Bytes defWidth;
        defWidth.u16(8);
        record(sheet, rDEFCOLWIDTH, defWidth.data);
        for (int c = 0; c < columns; ++c) {
            Bytes ci;
            ci.u16(quint16(c));
            ci.u16(quint16(c));
            // COLINFO widths are in 1/256 of a character, so a width of 10 is written as 2560.
            ci.u16(quint16(widths[c] * 256));
            ci.u16(kDefaultXf);
            ci.u16(0);
            ci.u16(0);
            record(sheet, rCOLINFO, ci.data);
        }
        Bytes dim;
        dim.u32(0);
        // Rows run from 0 to one past the last row, and columns from 0 to columns.
        dim.u32(quint32(rowsHere));
        dim.u16(0);
        dim.u16(quint16(columns));
        dim.u16(0);
        record(sheet, rDIMENSIONS, dim.data);
        // The cells sit between DIMENSIONS and WINDOW2.
        sheet += cells;
        Bytes w2;
        w2.u16(s == 0 ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline; the first sheet selected
        w2.u16(0);
        w2.u16(0);
        w2.u16(0x0040);
        w2.u16(0);
        w2.u16(0);
        w2.u16(0);
        w2.u32(0);
        record(sheet, rWINDOW2, w2.data);
        record(sheet, rEOF, {});
        sheetStreams << sheet;
    }

    QByteArray globals;
    record(globals, rBOF, bof(0x0005));
    Bytes cp;
    cp.u16(1200); // UTF-16
    record(globals, rCODEPAGE, cp.data);
    Bytes w1;
    w1.u16(0x0168);
    w1.u16(0x001E);
    w1.u16(0x3A5C);
    w1.u16(0x23BE);
    w1.u16(0x0038);
    w1.u16(0);
    w1.u16(0);
    w1.u16(1);
    w1.u16(0x0258);
    record(globals, rWINDOW1, w1.data);
    Bytes zero;
    zero.u16(0);
    record(globals, rDATEMODE, zero.data);
    Bytes one;
    one.u16(1);
    record(globals, rPRECISION, one.data);
    record(globals, rBOOKBOOL, zero.data);
    // Fonts 0 to 3 are the defaults; index 4 is never used, so the bold font is number 5.
    for (int i = 0; i < 4; ++i)
        record(globals, rFONT, font(false));
    record(globals, rFONT, font(true));
    for (int i = 0; i < formats.size(); ++i) {
        Bytes f;
        f.u16(quint16(kFirstCustomFormat + i));
        f.unicodeString(formats[i]);
        record(globals, rFORMAT, f.data);
    }
    // Fifteen style XFs (0 to 14) come first, as kDefaultXf assumes; the cell XFs that follow are
    // 15, 16 and then the number XFs in the order of formats.
    record(globals, rXF, xf(0, 0, true, 0x00));
    for (int i = 1; i < 15; ++i)
        record(globals, rXF, xf(i == 1 || i == 2 ? 1 : 0, 0, true, 0xF4));
    record(globals, rXF, xf(0, 0, false, 0x00));
    record(globals, rXF, xf(5, 0, false, 0x18, 0x22)); // titles: bold, centred
    for (int i = 0; i < formats.size(); ++i)
        record(globals, rXF, xf(0, quint16(kFirstCustomFormat + i), false, 0x04));
    Bytes style;
    style.u16(0x8000);
    style.u8(0);
    style.u8(0xFF);
    record(globals, rSTYLE, style.data);
    // Where each BOUNDSHEET's stream offset sits in globals: 4 bytes past the record's start,
    // after its type and length; the zero written there is patched below.
    QList<qsizetype> sheetOffsetAt;
    for (int s = 0; s < sheets; ++s) {
        Bytes bs;
        sheetOffsetAt << globals.size() + 4;
        bs.u32(0);
        bs.u8(0);
        bs.u8(0);
        bs.shortUnicodeString(SheetName(table.title, s + 1));
        record(globals, rBOUNDSHEET, bs.data);
    }
    Bytes country;
    country.u16(86);
    country.u16(86);
    record(globals, rCOUNTRY, country.data);
    // The shared strings come last in the globals, once every cell has added its text.
    strings.write(globals);
    record(globals, rEOF, {});

    // Sheets follow the globals in order, so sheet 0 starts at the globals' size and each later
    // sheet at the sum of the sizes before it; overwriting the 4-byte placeholders changes no
    // size.
    qsizetype offset = globals.size();
    for (int s = 0; s < sheets; ++s) {
        qToLittleEndian(quint32(offset), globals.data() + sheetOffsetAt[s]);
        offset += sheetStreams[s].size();
    }
    QByteArray stream = globals;
    for (const QByteArray &s : std::as_const(sheetStreams))
        stream += s;
    return stream;
}

std::optional<QByteArray> XlsWriter::Render(const ExportTable &table, const ExportProgress &progress)
{
    const std::optional<QByteArray> workbook = Workbook(table, progress);
    if (!workbook)
        return std::nullopt;
    // A cancelled export passes through as nullopt; otherwise the stream is wrapped as the
    // compound file's "Workbook" stream.
    return CompoundFile::Build(QStringLiteral("Workbook"), *workbook);
}

} // namespace lumeno
