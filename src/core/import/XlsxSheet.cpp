#include "core/import/XlsxSheet.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamReader>

namespace lumeno {

namespace {

std::optional<QByteArray> entry(QuaZip &zip, const QString &name)
{
    if (!zip.setCurrentFile(name))
        return std::nullopt;
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    f.close();
    if (f.getZipError() != UNZ_OK)
        return std::nullopt;
    return data;
}

// The text of an <si> or <is> element: plain, or the runs of rich text joined.
QString runs(QXmlStreamReader &x, const QString &end)
{
    QString text;
    while (!x.atEnd()) {
        x.readNext();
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
    std::sort(sheets.begin(), sheets.end());
    const QString first = sheets.contains(QStringLiteral("xl/worksheets/sheet1.xml"))
                              ? QStringLiteral("xl/worksheets/sheet1.xml")
                              : sheets.first();

    QStringList shared;
    if (std::optional<QByteArray> s = entry(zip, QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(*s);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                shared << runs(x, QStringLiteral("si"));
        }
        if (x.hasError())
            return fail(QStringLiteral("工作簿的文字表已损坏：%1").arg(x.errorString()));
    }
    const std::optional<QByteArray> sheet = entry(zip, first);
    if (!sheet)
        return fail(QStringLiteral("工作表无法读取，文件可能不完整"));

    QList<TextRecord> rows;
    QXmlStreamReader x(*sheet);
    TextRecord row;
    int nextRow = 1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            row = TextRecord{};
            const QString r = x.attributes().value(QLatin1String("r")).toString();
            row.line = r.isEmpty() ? nextRow : r.toInt();
            nextRow = row.line + 1;
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            if (!row.fields.join(QString()).trimmed().isEmpty())
                rows.append(row);
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString type = x.attributes().value(QLatin1String("t")).toString();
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
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                value = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
            }
            while (row.fields.size() <= col && col < 1000)
                row.fields.append(QString());
            if (col >= 0 && col < row.fields.size())
                row.fields[col] = value;
        }
    }
    if (x.hasError())
        return fail(QStringLiteral("工作表已损坏（第 %1 行附近）：%2").arg(nextRow).arg(x.errorString()));
    return rows;
}

} // namespace lumeno
