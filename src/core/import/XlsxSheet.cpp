/*
 * Reads one worksheet of an xlsx zip into rows of text fields: sheet1.xml when present, otherwise
 * the first sheet by name. Shared strings are read first, because string cells of the sheet refer
 * to them by index. Cells are placed by their column letters, and each row keeps its sheet row
 * number as its line. Both parts are read through LimitedPart on one InflateBudget, so the shared
 * strings and the sheet draw from the same total. Any failure yields nullopt and, when asked for,
 * a message.
 */
#include "core/import/XlsxSheet.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QIODevice>
#include <QXmlStreamReader>

namespace lumeno {

namespace {

// A workbook part read through a budget of inflated bytes: a zip that inflates a small
// file into gigabytes is stopped at the budget instead of filling the memory.
class InflateBudget
{
public:
    // The per-part cap applies to each part alone, while the total is shared by every part read
    // through this budget.
    InflateBudget(qint64 perPart, qint64 total) : m_perPart(perPart), m_left(total) {}
    qint64 perPart() const { return m_perPart; }
    // Returned by reference so that each LimitedPart deducts from the one shared total.
    qint64 &left() { return m_left; }

private:
    qint64 m_perPart;
    qint64 m_left;
};

// Hands a part's inflated bytes to the XML reader as it asks for them, up to the budget.
class LimitedPart : public QIODevice
{
public:
    LimitedPart(QIODevice *inner, InflateBudget &budget) : m_inner(inner), m_budget(budget)
    {
        // The device is opened here so the XML reader can pull from it at once.
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool exceeded() const { return m_exceeded; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Room is the smaller of what is left for this part and what is left overall.
        const qint64 room = std::min(m_budget.perPart() - m_read, m_budget.left());
        if (room <= 0) {
            // More than the budget: as good as a damaged part for the reader above.
            char probe;
            // With no room left, a one-byte probe tells the two cases apart. If more bytes follow,
            // the read fails with -1. If the part ended exactly at the budget, 0 is returned,
            // which is a normal end.
            if (m_inner->read(&probe, 1) == 1)
                m_exceeded = true;
            return m_exceeded ? -1 : 0;
        }
        // Reading at most room bytes keeps both counts from going below zero.
        const qint64 got = m_inner->read(data, std::min(max, room));
        if (got > 0) {
            m_read += got;
            m_budget.left() -= got;
        }
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_inner;
    InflateBudget &m_budget;
    qint64 m_read = 0;
    bool m_exceeded = false;
};

QString tooLarge()
{
    return QStringLiteral("工作簿解压后太大，不像是一份账单（可能是被恶意压缩的文件），没有读取");
}

// A bill has a few dozen columns at most, and this many cells in all is far beyond a
// year of any bill.
constexpr int kMaxColumns = 128;
constexpr qint64 kMaxCells = 4'000'000;

// The text of an <si> or <is> element: plain, or the runs of rich text joined.
QString runs(QXmlStreamReader &x, const QString &end)
{
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        // Every <t> inside the element is joined in order until its own end tag.
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

int columnOf(const QString &ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        // Letters are read as bijective base 26 up to the first digit. "A1" gives 0, "Z" gives 25,
        // and "AB3" gives 1×26+2−1 = 27. A reference that starts with no letter gives −1.
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

} // namespace

std::optional<QList<TextRecord>> XlsxSheet::read(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QList<TextRecord>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QBuffer buffer;
    buffer.setData(bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("xlsx 文件已损坏，无法解压"));
    QStringList sheets;
    for (const QString &name : zip.getFileNameList())
        if (name.startsWith(QLatin1String("xl/worksheets/")) && name.endsWith(QLatin1String(".xml")))
            sheets << name;
    if (sheets.isEmpty())
        return fail(QStringLiteral("文件不是 Excel 工作簿（没有工作表）"));
    // Sorting makes the choice independent of the zip's order. It is string order, so
    // "sheet10.xml" sorts before "sheet2.xml".
    std::sort(sheets.begin(), sheets.end());
    const QString first = sheets.contains(QStringLiteral("xl/worksheets/sheet1.xml"))
                              ? QStringLiteral("xl/worksheets/sheet1.xml")
                              : sheets.first();
    // A small file still gets at least MinTotalSize to inflate. Larger ones get their compressed
    // size times MaxInflation.
    InflateBudget budget(MaxPartSize, std::max<qint64>(MinTotalSize, qint64(bytes.size()) * MaxInflation));

    QStringList shared;
    // The shared-string part is optional. Without it, every "s" cell reads as empty and is
    // skipped.
    if (zip.setCurrentFile(QStringLiteral("xl/sharedStrings.xml"))) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("工作簿的文字表无法读取，文件可能不完整"));
        LimitedPart part(&f, budget);
        QXmlStreamReader x(&part);
        while (!x.atEnd()) {
            x.readNext();
            // A cell's shared-string index is the position of its <si> in this order.
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                shared << runs(x, QStringLiteral("si"));
            }
        }
        // Exceeding the budget also shows up as a reader error, so it is checked first to give the
        // right message.
        if (part.exceeded())
            return fail(tooLarge());
        if (x.hasError())
            return fail(QStringLiteral("工作簿的文字表已损坏：%1").arg(x.errorString()));
    }
    if (!zip.setCurrentFile(first))
        return fail(QStringLiteral("工作表无法读取，文件可能不完整"));
    QuaZipFile sheetFile(&zip);
    if (!sheetFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("工作表无法读取，文件可能不完整"));
    LimitedPart part(&sheetFile, budget);

    QList<TextRecord> rows;
    qint64 cells = 0;
    QXmlStreamReader x(&part);
    TextRecord row;
    int nextRow = 1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            row = TextRecord{};
            const QString r = x.attributes().value(QLatin1String("r")).toString();
            // A row without "r" follows the previous one. Lines therefore match sheet row numbers,
            // gaps included.
            row.line = r.isEmpty() ? nextRow : r.toInt();
            nextRow = row.line + 1;
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            // Rows without text are dropped. A kept row counts its padded width toward the cell
            // cap.
            if (!row.fields.join(QString()).trimmed().isEmpty()) {
                cells += row.fields.size();
                if (cells > kMaxCells)
                    return fail(tooLarge());
                rows.append(row);
            }
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            // A cell without a reference goes right after the row's last filled field, because
            // empty values never grow the row.
            const int col = ref.isEmpty() ? int(row.fields.size()) : columnOf(ref);
            QString value;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v"))
                    value = x.readElementText();
                else if (x.isStartElement() && x.name() == QLatin1String("is"))
                    value = runs(x, QStringLiteral("is"));
                else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            // A shared-string index that does not parse or is out of range gives an empty value,
            // which is then skipped.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                value = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
            }
            // Cells at column 128 or beyond, and ones with an unreadable reference, are dropped.
            if (col < 0 || col >= kMaxColumns || value.isEmpty())
                continue;
            // Padding with empty strings keeps each field's index equal to its column.
            while (row.fields.size() <= col)
                row.fields.append(QString());
            row.fields[col] = value;
        }
    }
    if (part.exceeded())
        return fail(tooLarge());
    if (x.hasError())
        return fail(QStringLiteral("工作表已损坏（第 %1 行附近）：%2").arg(nextRow).arg(x.errorString()));
    return rows;
}

} // namespace lumeno
