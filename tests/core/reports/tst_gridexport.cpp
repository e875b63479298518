// Export of a table to the five formats, each read back as users' programs read it:
// the workbook through xlrd, the HTML page through an HTML parser, the text formats
// byte for byte. Also the file naming rule and what a failed or stopped export leaves.

#include "core/reports/CompoundFile.h"
#include "core/reports/GridExport.h"
#include "core/reports/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

namespace {

// A small grid as a query tab shows it: text, money, a percentage, a memo with the
// characters each format has to escape, blank cells and a footer row.
ExportTable sample()
{
    ExportTable t;
    t.title = QStringLiteral("账户变动查询");
    // Each column pairs a heading with a number format. Only the two columns with a format come
    // back from the workbook as numbers (see workbookReadBack); the date and text columns stay
    // text even when their cells look numeric.
    t.columns = {{QStringLiteral("日期"), {}},
                 {QStringLiteral("项目名"), {}},
                 {QStringLiteral("收入"), QStringLiteral("#,##0.00##")},
                 {QStringLiteral("备注"), {}},
                 {QStringLiteral("比例"), QStringLiteral("0%")}};
    // The first memo holds a double quote, a semicolon, angle brackets and an ampersand, and the
    // second holds a CR LF pair and a tab. Each format has to carry these through its own quoting.
    // The empty cells in rows two and three come back from the workbook as no cell at all, and
    // from HTML as empty strings.
    t.rows = {{QStringLiteral("2026-12-01"), QStringLiteral("工资"), QStringLiteral("12,345.50"),
               QStringLiteral("他说 \"好\"; <b>&"), QStringLiteral("50%")},
              {QStringLiteral("2026-12-02"), QStringLiteral("早餐"), QString(), QStringLiteral("两行\r\n备注\t有制表"),
               QStringLiteral("3%")},
              {QStringLiteral("2026-12-03"), QString(), QStringLiteral("0.1234"), QString(), QString()}};
    // The footer's sum, 12,345.50 plus 0.1234, is given as text and is not computed from the rows.
    // Every format writes it after the three data rows.
    t.footers = {{QStringLiteral("合计"), QString(), QStringLiteral("12,345.6234"), QString(), QString()}};
    return t;
}

// Tries the fixed path first and then python3 from PATH. A candidate qualifies only if `import
// xlrd` starts, ends normally and exits with 0 within 30 seconds. An empty string means no
// interpreter qualified.
QString python()
{
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        // waitForFinished returns false both when the process never started and when it timed out,
        // so either case moves on to the next candidate.
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// What read_export.py makes of a file.
QJsonObject readBack(const QString &kind, const QString &path)
{
    // No caller checks for an empty object, so without xlrd the read-back tests fail in their
    // comparisons rather than being skipped.
    const QString py = python();
    if (py.isEmpty()) {
        qWarning("no python3 with xlrd; scripts/install-deps.sh installs python3-xlrd");
        return {};
    }
    QProcess script;
    // The data-directory macro is joined to the script path at compile time. The script receives
    // the kind (xls, html, csv or txt) and the file path as its two arguments.
    script.start(py, {QStringLiteral(LUMENO_TEST_DATA_DIR "/core/reports/read_export.py"), kind, path});
    // A timeout or a nonzero exit prints the script's stderr and yields an empty object, within
    // two minutes at most.
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        qWarning("%s", script.readAllStandardError().constData());
        return {};
    }
    // Output that is not a JSON object, or not JSON at all, also comes back as an empty object.
    return QJsonDocument::fromJson(script.readAllStandardOutput()).object();
}

// Builds the shape the script reports for a string cell. Blank cells are compared against a null
// QJsonValue instead.
QJsonValue text(const QString &t)
{
    return QJsonObject{{QStringLiteral("text"), t}};
}
// Builds the shape of a numeric cell: its value together with the number format the workbook
// stored for it.
QJsonValue number(double v, const QString &format)
{
    return QJsonObject{{QStringLiteral("number"), v}, {QStringLiteral("format"), format}};
}

// A file that cannot be opened reads as an empty array, the same as an empty file. A missing file
// therefore fails a byte comparison instead of aborting the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file name goes through FileNameFor, so the format's extension is added by the same rule
// users get. A failed write only warns and still returns the path, so the following read-back or
// comparison is what fails.
QString write(const QTemporaryDir &dir, int format, const ExportTable &table, const QString &name)
{
    const QString path = dir.filePath(GridExport::FileNameFor(name, format));
    QString error;
    if (GridExport::Write(format, table, path, {}, &error) != GridExport::Result::Written)
        qWarning("%s", qPrintable(error));
    return path;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, and QFETCH reads them there.
class TestGridExport : public QObject
{
    Q_OBJECT
private slots:
    // Format numbers follow the order of the dialog filter: 1 xls, 2 htm, 3 rtf, 4 txt, 5 csv. The
    // extension check ignores case, as the capital and mixed-case rows show.
    void fileNameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        QTest::newRow("proposed title as worksheet")
            << QStringLiteral("账户变动查询") << 1 << QStringLiteral("账户变动查询.xls");
        QTest::newRow("extension in capitals kept")
            << QStringLiteral("report.TXT") << 4 << QStringLiteral("report.TXT");
        QTest::newRow("no extension") << QStringLiteral("report") << 5 << QStringLiteral("report.csv");
        // "myxls" ends in the three letters xls, so nothing is added even though there is no dot.
        // Only the trailing three characters are compared.
        QTest::newRow("last three letters count") << QStringLiteral("myxls") << 1 << QStringLiteral("myxls");
        // Only the chosen format's extension counts. "data.csv" exported as xls therefore becomes
        // "data.csv.xls".
        QTest::newRow("another format's extension")
            << QStringLiteral("data.csv") << 1 << QStringLiteral("data.csv.xls");
        // The last three letters of "page.html" are "tml", not "htm", so ".htm" is appended after
        // the existing extension.
        QTest::newRow("four-letter extension") << QStringLiteral("page.html") << 2 << QStringLiteral("page.html.htm");
        QTest::newRow("mixed case") << QStringLiteral("notes.RtF") << 3 << QStringLiteral("notes.RtF");
        // The trailing three characters here are "/今天", so the dot in the folder name plays no
        // part and ".txt" is added.
        QTest::newRow("folder with a dot")
            << QStringLiteral("/tmp/a.b/今天") << 4 << QStringLiteral("/tmp/a.b/今天.txt");
    }
    void fileNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, written);
        QCOMPARE(GridExport::FileNameFor(typed, format), written);
    }

    void dialogTypes()
    {
        // Description and pattern alternate, separated by '|', in the order of the format numbers.
        // An empty title proposes 未命名 as the file name.
        QCOMPARE(GridExport::filterText(),
                 QStringLiteral("Excel表格(*.XLS)|*.XLS|HTML文档(*.HTM)|*.HTM|RTF格式(*.RTF)|*.RTF|"
                                "纯文本文件(*.TXT)|*.TXT|逗号分隔文本格式(*.CSV)|*.CSV"));
        QCOMPARE(GridExport::ProposedName(QString()), QStringLiteral("未命名"));
        QCOMPARE(GridExport::ProposedName(QStringLiteral("网址录")), QStringLiteral("网址录"));
    }

    void textFormatsByteForByte_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // In txt, cells are separated by tabs and rows end in CR LF. Inside a cell, the tab and
        // each of CR and LF turn into one space: "两行\r\n备注\t有制表" becomes "两行  备注 有制表". Quotes and
        // HTML characters pass through untouched.
        QTest::newRow("tab-separated text") << int(GridExport::Txt)
                                            << QStringLiteral("日期\t项目名\t收入\t备注\t比例\r\n"
                                                              "2026-12-01\t工资\t12,345.50\t他说 \"好\"; <b>&\t50%\r\n"
                                                              "2026-12-02\t早餐\t\t两行  备注 有制表\t3%\r\n"
                                                              "2026-12-03\t\t0.1234\t\t\r\n"
                                                              "合计\t\t12,345.6234\t\t\r\n");
        // In csv, every field is quoted, fields are separated by semicolons, and inner quotes are
        // doubled ("好" becomes ""好""). Line breaks and tabs stay inside the quotes.
        QTest::newRow("quoted, semicolons")
            << int(GridExport::Csv)
            << QStringLiteral("\"日期\";\"项目名\";\"收入\";\"备注\";\"比例\"\r\n"
                              "\"2026-12-01\";\"工资\";\"12,345.50\";\"他说 \"\"好\"\"; <b>&\";\"50%\"\r\n"
                              "\"2026-12-02\";\"早餐\";\"\";\"两行\r\n备注\t有制表\";\"3%\"\r\n"
                              "\"2026-12-03\";\"\";\"0.1234\";\"\";\"\"\r\n"
                              "\"合计\";\"\";\"12,345.6234\";\"\";\"\"\r\n");
    }
    void textFormatsByteForByte()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = write(dir, format, sample(), QStringLiteral("t"));
        // Both text formats begin with the UTF-8 byte order mark, followed by the UTF-8 text.
        QCOMPARE(fileBytes(path), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    }

    void textWithoutTitles()
    {
        ExportTable t = sample();
        t.showTitles = false;
        t.footers.clear();
        // Render returns the bytes in memory without writing a file. The test dereferences the
        // result, assuming Render yields a value for csv.
        const QByteArray csv = *GridExport::Render(GridExport::Csv, t);
        // With titles off, the data begins right after the byte order mark, and the quoted first
        // date is the first field.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF\"2026-12-01\""));
        QCOMPARE(csv.count("\r\n"), 4); // three rows, one of them holding a line break
    }

    void htmlReadBack()
    {
        QTemporaryDir dir;
        const QString path = write(dir, GridExport::Htm, sample(), QStringLiteral("页"));
        QVERIFY(path.endsWith(QStringLiteral("页.htm")));
        // The parser reports doctype, charset, title, caption and the cell texts of thead, tbody
        // and tfoot. Cells therefore compare as decoded text, not as markup.
        const QJsonObject html = readBack(QStringLiteral("html"), path);
        QCOMPARE(html[u"doctype"].toString().toLower(), QStringLiteral("doctype html"));
        QCOMPARE(html[u"charset"].toString().toLower(), QStringLiteral("utf-8"));
        QCOMPARE(html[u"title"].toString(), QStringLiteral("账户变动查询"));
        QCOMPARE(html[u"caption"].toString(), QStringLiteral("账户变动查询"));
        QCOMPARE(html[u"thead"].toArray(),
                 (QJsonArray{QJsonArray{QStringLiteral("日期"), QStringLiteral("项目名"), QStringLiteral("收入"),
                                        QStringLiteral("备注"), QStringLiteral("比例")}}));
        const QJsonArray body = html[u"tbody"].toArray();
        QCOMPARE(body.size(), 3);
        // The memo returns as "<b>&" text rather than as a tag, which the parser can do only if
        // the file escapes those characters.
        QCOMPARE(body[0].toArray()[3].toString(), QStringLiteral("他说 \"好\"; <b>&"));
        // The CR LF pair comes back as a single LF because HTML parsing normalizes line breaks.
        // The tab is kept.
        QCOMPARE(body[1].toArray()[3].toString(), QStringLiteral("两行\n备注\t有制表"));
        QCOMPARE(body[2].toArray()[2].toString(), QStringLiteral("0.1234"));
        // Blank footer cells read back as empty strings, not as missing cells.
        QCOMPARE(html[u"tfoot"].toArray(),
                 (QJsonArray{QJsonArray{QStringLiteral("合计"), QString(), QStringLiteral("12,345.6234"), QString(),
                                        QString()}}));
    }

    void rtfHasATableInAscii()
    {
        const QByteArray rtf = *GridExport::Render(GridExport::Rtf, sample());
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        for (const char c : rtf)
            QVERIFY2(uchar(c) < 0x80, "every character outside ASCII goes as an escape");
        // Titles, three rows and the footer: five rows of five cells.
        QCOMPARE(rtf.count("\\trowd"), 5);
        // Each of the five rows opens with \trowd and closes with \row; 5 rows × 5 cells gives the
        // 25 \cell endings.
        QCOMPARE(rtf.count("\\row\r\n"), 5);
        QCOMPARE(rtf.count("\\cell\r\n"), 25);
        QVERIFY(rtf.contains("\\u26085?\\u26399?")); // 日期
        QVERIFY(rtf.contains("<b>&"));
        QVERIFY(rtf.contains("\\u20004?\\u-30644?\\line ")); // 两行, then the line break
        // \fs counts half-points, so \fs28 is 14-point text. That size marks where the title is
        // written.
        QVERIFY(rtf.contains("\\fs28 \\u-29402?"));          // 账 (U+8D26) as a signed number, in the title
    }

    void workbookReadBack()
    {
        QTemporaryDir dir;
        const QString path = write(dir, GridExport::Xls, sample(), QStringLiteral("账户变动查询"));
        QVERIFY(path.endsWith(QStringLiteral("账户变动查询.xls")));
        // These eight bytes are the compound file signature that every .xls workbook starts with.
        QVERIFY(fileBytes(path).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
        const QJsonObject book = readBack(QStringLiteral("xls"), path);
        // 80 is xlrd's code for a BIFF8 workbook.
        QCOMPARE(book[u"biff"].toInt(), 80);
        const QJsonArray sheets = book[u"sheets"].toArray();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0][u"name"].toString(), QStringLiteral("账户变动查询"));
        const QJsonArray rows = sheets[0][u"rows"].toArray();
        QCOMPARE(rows.size(), 5);
        const QString money = QStringLiteral("#,##0.00##");
        QCOMPARE(rows[0].toArray(),
                 (QJsonArray{text(QStringLiteral("日期")), text(QStringLiteral("项目名")), text(QStringLiteral("收入")),
                             text(QStringLiteral("备注")), text(QStringLiteral("比例"))}));
        // "12,345.50" is stored as 12345.5 with the money format, and "50%" as 0.5 with "0%". The
        // date has no format and stays text.
        QCOMPARE(rows[1].toArray(),
                 (QJsonArray{text(QStringLiteral("2026-12-01")), text(QStringLiteral("工资")), number(12345.5, money),
                             text(QStringLiteral("他说 \"好\"; <b>&")), number(0.5, QStringLiteral("0%"))}));
        // The blank income cell is absent (null). Unlike txt and HTML, the workbook keeps the
        // memo's CR LF pair intact.
        QCOMPARE(rows[2].toArray(),
                 (QJsonArray{text(QStringLiteral("2026-12-02")), text(QStringLiteral("早餐")), QJsonValue(),
                             text(QStringLiteral("两行\r\n备注\t有制表")), number(0.03, QStringLiteral("0%"))}));
        QCOMPARE(rows[3].toArray(), (QJsonArray{text(QStringLiteral("2026-12-03")), QJsonValue(), number(0.1234, money),
                                                QJsonValue(), QJsonValue()}));
        QCOMPARE(rows[4].toArray(), (QJsonArray{text(QStringLiteral("合计")), QJsonValue(), number(12345.6234, money),
                                                QJsonValue(), QJsonValue()}));
    }

    // More rows than a sheet holds and more text than the first string record holds:
    // the rows go on over a second sheet headed by the titles again, the strings over
    // continuation records, and the file's allocation table over its extension sectors.
    void largeWorkbookReadBack()
    {
        ExportTable t;
        // The title contains '[', ']', ':' and '/' and is far longer than 31 characters. SheetName
        // has to both shorten it and rid it of '['.
        t.title = QStringLiteral("很长的[表]:名字/超过三十一个字符的标题会被截短的标题会被截短，再多加上一些字");
        t.columns = {{QStringLiteral("序号"), QStringLiteral("0")}, {QStringLiteral("文字"), {}}};
        // 70000 rows are more than one sheet takes, so the export must open a second sheet.
        const int n = 70000;
        for (int i = 0; i < n; ++i)
            t.rows << QStringList{QString::number(i), QStringLiteral("第%1行：").arg(i) + QString(50, QChar(0x5B57))};
        const QByteArray workbook = *XlsWriter::Workbook(t);
        // The header lists 109 allocation sectors. Each 512-byte sector holds 128 sector numbers,
        // each naming a 512-byte sector: 109 × 128 × 512 = 7,143,424 bytes. A larger stream needs
        // extension sectors to reach its allocation sectors.
        QVERIFY2(workbook.size() > 109 * 128 * 512, "the stream needs more allocation sectors than the header lists");

        QTemporaryDir dir;
        const QString path = write(dir, GridExport::Xls, t, QStringLiteral("big"));
        const QJsonArray sheets = readBack(QStringLiteral("xls"), path)[u"sheets"].toArray();
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0][u"name"].toString(), XlsWriter::SheetName(t.title));
        QCOMPARE(sheets[0][u"name"].toString().size(), 31);
        QVERIFY(!sheets[0][u"name"].toString().contains(QLatin1Char('[')));
        // The second sheet's name comes from SheetName with the number 2, so both sheet names
        // follow one rule.
        QCOMPARE(sheets[1][u"name"].toString(), XlsWriter::SheetName(t.title, 2));
        const QJsonArray first = sheets[0][u"rows"].toArray();
        const QJsonArray second = sheets[1][u"rows"].toArray();
        QCOMPARE(first.size(), XlsWriter::MaxSheetRows);
        // The first sheet holds the titles and MaxSheetRows − 1 data rows. The second holds the
        // titles again plus the remaining n − (MaxSheetRows − 1) rows.
        QCOMPARE(second.size(), n - (XlsWriter::MaxSheetRows - 1) + 1);
        QCOMPARE(second[0].toArray()[1], text(QStringLiteral("文字")));
        for (const int i : {0, 1, 4095, 30000, 65534}) {
            QCOMPARE(first[i + 1].toArray()[0][u"number"].toDouble(), double(i));
            QCOMPARE(first[i + 1].toArray()[1], text(t.rows[i][1]));
        }
        QCOMPARE(second.last().toArray()[1], text(t.rows.last()[1]));
        // The second sheet's first data row carries the number MaxSheetRows − 1, so no row is lost
        // or repeated at the split.
        QCOMPARE(second[1].toArray()[0][u"number"].toDouble(), double(XlsWriter::MaxSheetRows - 1));
    }

    // Characters outside the basic plane take two UTF-16 units: a cell is cut at 32,767
    // units, a long string goes on in continuation records, a sheet name is cut at 31, and
    // none of them may part the two halves, or the reader refuses the whole workbook.
    void workbookKeepsCharactersWhole_data()
    {
        const QString grin = QString::fromUcs4(U"\U0001F600");
        const QString yoshi = QString::fromUcs4(U"\U00020BB7"); // 𠮷
        QString emoji;
        // Alternating two different supplementary characters means a pair reassembled with the
        // wrong halves also shows up as a mismatch. Each character takes four bytes in the 16-bit
        // string form.
        for (int i = 0; i < 2100; ++i)
            emoji += i % 2 ? yoshi : grin;
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("read");
        // 32,766 units and an emoji make 32,768: the emoji goes; 32,765 and one fit whole.
        QTest::newRow("cell at its limit")
            << QStringLiteral("表") << QStringList{QString(32766, QLatin1Char('x')) + grin,
                                                  QString(32765, QLatin1Char('y')) + grin}
            << QStringLiteral("表")
            << QStringList{QString(32766, QLatin1Char('x')), QString(32765, QLatin1Char('y')) + grin};
        // 2,100 emoji are 8,400 bytes, more than one record holds; shifted by one to three
        // units, one of them meets a record's end in the middle of a character.
        const QStringList long_{emoji, QStringLiteral("a") + emoji, QStringLiteral("ab") + emoji,
                                QStringLiteral("abc") + emoji};
        QTest::newRow("string over records") << QStringLiteral("表") << long_ << QStringLiteral("表") << long_;
        // Thirty 'a' plus the emoji's two units make 32, over the 31-unit limit. The emoji is
        // dropped whole, leaving a 30-character name rather than 31.
        QTest::newRow("sheet name") << QString(30, QLatin1Char('a')) + grin << QStringList{QStringLiteral("z")}
                                    << QString(30, QLatin1Char('a')) << QStringList{QStringLiteral("z")};
    }
    void workbookKeepsCharactersWhole()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, cells);
        QFETCH(QString, sheet);
        QFETCH(QStringList, read);
        ExportTable t;
        t.title = title;
        t.columns = {{QStringLiteral("文字"), {}}};
        for (const QString &c : cells)
            t.rows << QStringList{c};

        QTemporaryDir dir;
        // The file name is "wide" plus the xls extension. If the read-back fails, the sheet list
        // is empty and the size comparison is what fails.
        const QJsonObject book = readBack(QStringLiteral("xls"), write(dir, GridExport::Xls, t, QStringLiteral("wide")));
        const QJsonArray sheets = book[u"sheets"].toArray();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0][u"name"].toString(), sheet);
        const QJsonArray rows = sheets[0][u"rows"].toArray();
        // One title row comes first, then one row per cell.
        QCOMPARE(rows.size(), 1 + read.size());
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(rows[i + 1].toArray()[0], text(read[i]));
    }

    // A shown percentage is its number divided by 100, exactly as the decimal reads.
    void percentCellsReadBackExactly()
    {
        ExportTable t;
        t.title = QStringLiteral("占比");
        t.columns = {{QStringLiteral("占比"), QStringLiteral("0%")}};
        const QStringList shown{QStringLiteral("57%"), QStringLiteral("7%"), QStringLiteral("29%"),
                                QStringLiteral("33.33%"), QStringLiteral("-14%")};
        for (const QString &c : shown)
            t.rows << QStringList{c};
        QTemporaryDir dir;
        const QJsonArray rows = readBack(QStringLiteral("xls"), write(dir, GridExport::Xls, t, QStringLiteral("p")))
                                    [u"sheets"][0][u"rows"]
                                        .toArray();
        QCOMPARE(rows.size(), 1 + shown.size());
        // These are the doubles nearest to each decimal. Exact equality means "33.33%" must read
        // back as the double nearest 0.3333, not merely one close to it.
        const QList<double> expected{0.57, 0.07, 0.29, 0.3333, -0.14};
        for (int i = 0; i < expected.size(); ++i) {
            const double got = rows[i + 1].toArray()[0][u"number"].toDouble();
            // exactly, not within the fuzz QCOMPARE allows doubles
            QVERIFY2(got == expected[i], qPrintable(QStringLiteral("%1 read back as %2")
                                                        .arg(shown[i], QString::number(got, 'g', 17))));
        }
    }

    void numbersOfCellTexts_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // Group separators are dropped, a leading minus stays, and a percent sign divides by 100.
        // 57% must give exactly the double nearest 0.57.
        QTest::newRow("grouped") << QStringLiteral("1,234,567.50") << true << 1234567.5;
        QTest::newRow("negative") << QStringLiteral("-80") << true << -80.0;
        QTest::newRow("percent") << QStringLiteral("12%") << true << 0.12;
        QTest::newRow("percent, exact") << QStringLiteral("57%") << true << 0.57;
        // A blank cell, text with a number inside it, and a date are all not numbers, so they are
        // written as text cells.
        QTest::newRow("blank") << QStringLiteral(" ") << false << 0.0;
        QTest::newRow("text") << QStringLiteral("约 5 元") << false << 0.0;
        QTest::newRow("date") << QStringLiteral("2026-12-01") << false << 0.0;
    }
    void numbersOfCellTexts()
    {
        QFETCH(QString, shown);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> n = XlsWriter::NumberOf(shown);
        QCOMPARE(n.has_value(), isNumber);
        if (n)
            QVERIFY2(*n == value, qPrintable(QString::number(*n, 'g', 17))); // exactly
    }

    // Text from imported bills that a spreadsheet would run as a formula is written as
    // text in csv and txt (a leading apostrophe) and as a text cell in xls; amounts and
    // dates stay numbers.
    void formulaLikeTextStaysText_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(GridExport::Csv);
        QTest::newRow("txt") << int(GridExport::Txt);
        QTest::newRow("xls") << int(GridExport::Xls);
    }
    void formulaLikeTextStaysText()
    {
        QFETCH(int, format);
        // The first six texts start with '=', '+', '-', '@', a tab and a CR. The seventh has a
        // minus only after other text.
        const QStringList texts{QStringLiteral("=HYPERLINK(\"http://example.com\",\"点击领取\")"),
                                QStringLiteral("+cmd|' /C calc'!A0"),
                                QStringLiteral("-2+3"),
                                QStringLiteral("@SUM(A1:A2)"),
                                QStringLiteral("\t=1+1"),
                                QStringLiteral("\r=1+1"),
                                QStringLiteral("普通 -1")};
        // The amounts include negatives with a leading '-'. They must not be mistaken for
        // formula-like text and have to stay numbers.
        const QStringList amounts{QStringLiteral("-12.50"), QStringLiteral("-0.0004"), QStringLiteral("-1,234.50"),
                                  QStringLiteral("12.5"),   QStringLiteral("3"),       QStringLiteral("-80"),
                                  QStringLiteral("0")};
        ExportTable t;
        t.title = QStringLiteral("账单");
        t.columns = {{QStringLiteral("日期"), {}},
                     {QStringLiteral("对方"), {}},
                     {QStringLiteral("金额"), QStringLiteral("#,##0.00##")}};
        for (int i = 0; i < texts.size(); ++i)
            t.rows << QStringList{QStringLiteral("2026-12-0%1").arg(i + 1), texts[i], amounts[i]};
        QTemporaryDir dir;
        const QString path = write(dir, format, t, QStringLiteral("f"));
        // The read-back script is chosen to match the format just written.
        const QString kind = format == GridExport::Csv ? QStringLiteral("csv")
                             : format == GridExport::Txt ? QStringLiteral("txt")
                                                         : QStringLiteral("xls");
        const QJsonObject back = readBack(kind, path);
        // The xls read-back nests rows under sheets, while csv and txt list them at the top level.
        const QJsonArray rows = format == GridExport::Xls ? back[u"sheets"][0][u"rows"].toArray()
                                                          : back[u"rows"].toArray();
        QCOMPARE(rows.size(), 1 + texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            const QJsonArray row = rows[i + 1].toArray();
            const QString date = QStringLiteral("2026-12-0%1").arg(i + 1);
            if (format == GridExport::Xls) {
                QCOMPARE(row[0], text(date));
                QCOMPARE(row[1], text(texts[i])); // a text cell, never a formula
                QVERIFY2(row[2].toObject().contains(u"number"), qPrintable(amounts[i]));
                continue;
            }
            QCOMPARE(row[0].toString(), date);
            // Only the first six texts gain the leading apostrophe; "普通 -1" is left as it is.
            QString expected = i < 6 ? QLatin1Char('\'') + texts[i] : texts[i];
            if (format == GridExport::Txt)
                expected.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            QCOMPARE(row[1].toString(), expected);
            // Amounts come back exactly as given, minus sign included and with no apostrophe.
            QCOMPARE(row[2].toString(), amounts[i]);
        }
    }

    void failuresLeaveTheTargetAlone_data()
    {
        QTest::addColumn<int>("format");
        // One row per format number from 1 to FormatCount, each named by its extension.
        for (int f = 1; f <= GridExport::FormatCount; ++f)
            QTest::newRow(qPrintable(GridExport::extension(f))) << f;
    }
    void failuresLeaveTheTargetAlone()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString readOnly = dir.filePath(QStringLiteral("只读.") + GridExport::extension(format));
        {
            QFile f(readOnly);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // With owner and group write permission removed, writing the target has to fail.
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QString error;
        // The failure must fill in the error text and leave the "old" content untouched.
        QCOMPARE(GridExport::Write(format, sample(), readOnly, {}, &error), GridExport::Result::Failed);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(readOnly), QByteArray("old"));

        const QString missingFolder = dir.filePath(QStringLiteral("没有/文件.") + GridExport::extension(format));
        // The folder "没有" does not exist and no error pointer is passed. The write still reports
        // failure and creates no file.
        QCOMPARE(GridExport::Write(format, sample(), missingFolder), GridExport::Result::Failed);
        QVERIFY(!QFile::exists(missingFolder));
    }

    void cancelledExportLeavesNoFile_data() { failuresLeaveTheTargetAlone_data(); }
    void cancelledExportLeavesNoFile()
    {
        QFETCH(int, format);
        ExportTable t = sample();
        // Copying the three sample rows 1000 times gives 3 + 1000 = 1003 rows; the footer is not
        // part of that total.
        for (int i = 0; i < 1000; ++i)
            t.rows << t.rows[i % 3];
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stopped"));
        QList<qsizetype> told;
        const auto stopAtSecond = [&told](qsizetype done, qsizetype total) {
            told << done;
            // Returning true lets the export continue. The first call (told has one entry)
            // continues, and the second call stops it. A total other than 1003 would stop the
            // export at once and leave only {0}.
            return total == 1003 && told.size() < 2;
        };
        QCOMPARE(GridExport::Write(format, t, path, stopAtSecond), GridExport::Result::Cancelled);
        // Progress is reported first at 0 rows done and next at 256 rows. Cancelling at that
        // second report ends the export.
        QCOMPARE(told, (QList<qsizetype>{0, 256}));
        // The folder holds no file at all after the cancel, not even a hidden one.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // An existing file of the same name stays as it was.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        // Clearing told lets the callback again continue once and then stop at its second call.
        told.clear();
        QCOMPARE(GridExport::Write(format, t, path, stopAtSecond), GridExport::Result::Cancelled);
        QCOMPARE(fileBytes(path), QByteArray("kept"));
    }

    // The stream "abc" is padded to 4096 bytes, which places it in ordinary 512-byte sectors
    // rather than a small-stream area.
    void compoundFileOfASmallStream()
    {
        const QByteArray file = CompoundFile::Build(QStringLiteral("Workbook"), QByteArray("abc"));
        // Header, one allocation sector, the stream padded to 4096 bytes, one directory sector.
        QCOMPARE(file.size(), 512 + 512 + 4096 + 512);
        // The stream starts at byte 1024, right after the header and the one allocation sector.
        QCOMPARE(file.mid(1024, 3), QByteArray("abc"));
    }
};

// Runs the tests with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGridExport)
#include "tst_gridexport.moc"
