/*
 * ReadFile checks the file's existence and size and passes its bytes to ReadBytes. ReadBytes
 * refuses blank input, then uses Prepare to decode the text and unpack a workbook. readPrepared
 * asks the fixed readers in order; failing that, it matches a bank table's header to a saved
 * template. checkRows finally moves implausible rows of a successful read into the bad list.
 */
#include "core/import/BillReaders.h"

#include "core/import/ColumnBillReader.h"
#include "core/import/OfxReader.h"
#include "core/import/QifReader.h"
#include "core/import/XlsxSheet.h"
#include "core/data/MoneyOverflow.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace lumeno {

namespace {

// The list is built anew on each call, and the first reader that recognises the file reads it.
std::vector<std::unique_ptr<BillReader>> readers()
{
    std::vector<std::unique_ptr<BillReader>> list;
    // The WeChat Pay bill first: its rows may name Alipay, never the other way round.
    list.push_back(std::make_unique<WeChatBillReader>());
    list.push_back(std::make_unique<AlipayBillReader>());
    list.push_back(std::make_unique<QifReader>());
    list.push_back(std::make_unique<OfxReader>());
    return list;
}

BillRead failed(const QString &why)
{
    BillRead r;
    r.error = why;
    return r;
}

// What every reader's rows must satisfy, whatever the format: a date that can be a
// transaction's, an amount the book takes, a fee within the amount, and text fields no
// longer than the book keeps.
void checkRows(BillRead &read, const QDate &today)
{
    // A row is judged by the first check it fails, and it goes to bad with its line and that
    // reason.
    QList<BillRow> kept;
    kept.reserve(read.rows.size());
    for (BillRow &row : read.rows) {
        QString why = BillText::implausibleDate(row.time, today);
        if (why.isEmpty() && row.amount.exceedsLimit())
            why = QStringLiteral("金额超过上限 %1").arg(MoneyOverflow::limitText());
        // A fee must be smaller than the amount: amount 5 with fee 5 is refused, while a zero fee
        // always passes.
        if (why.isEmpty() && row.fee >= row.amount && !row.fee.isZero())
            why = QStringLiteral("服务费 %1 不小于金额 %2").arg(row.fee.toString(2, true), row.amount.toString(2, true));
        if (!why.isEmpty()) {
            read.bad.append({row.line, why});
            continue;
        }
        row.limitText();
        kept.append(std::move(row));
    }
    read.rows = std::move(kept);
    // The list is sorted by line. A stable sort keeps the order of entries that share a line,
    // merging these entries with those the reader added itself.
    std::stable_sort(read.bad.begin(), read.bad.end(), [](const BadRow &a, const BadRow &b) { return a.line < b.line; });
}

BillRead readPrepared(const BillFile &file, DayOrder order, const QList<BankTemplate> &templates);

} // namespace

BillRead BillReaders::ReadFile(const QString &path, DayOrder order, const QList<BankTemplate> &templates)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failed(QStringLiteral("文件不存在：%1").arg(path));
    if (info.size() > MaxFileSize)
        return failed(
            QStringLiteral("文件太大（%1 MB），不像是一份账单；请按月份分开导出").arg(info.size() / (1024 * 1024)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("无法读取文件：%1").arg(f.errorString()));
    return ReadBytes(f.readAll(), order, templates);
}

std::optional<BillFile> BillReaders::Prepare(const QByteArray &bytes, DayOrder order, QString *error)
{
    BillFile file;
    file.bytes = bytes;
    file.dayOrder = order;
    // Text formats are told apart by their content; a file that is no text may still be
    // a workbook or a statement another reader knows.
    if (!file.bytes.left(4096).contains('\0') || file.bytes.startsWith("\xFF\xFE")
        || file.bytes.startsWith("\xFE\xFF")) {
        if (std::optional<QString> text = BillText::decode(file.bytes)) {
            file.text = std::move(*text);
            file.isText = true;
        }
    }
    // The workbook check runs whether or not the bytes decoded as text. A workbook that cannot be
    // read fails the whole file.
    if (XlsxSheet::looksLikeWorkbook(file.bytes)) {
        std::optional<QList<TextRecord>> sheet = XlsxSheet::read(file.bytes, error);
        if (!sheet)
            return std::nullopt;
        file.sheet = std::move(*sheet);
        file.isSheet = true;
    }
    return file;
}

BillRead BillReaders::ReadBytes(const QByteArray &bytes, DayOrder order, const QList<BankTemplate> &templates)
{
    if (bytes.trimmed().isEmpty())
        return failed(QStringLiteral("文件是空的"));
    QString error;
    const std::optional<BillFile> file = Prepare(bytes, order, &error);
    if (!file)
        return failed(error);
    BillRead read = readPrepared(*file, order, templates);
    // A failed read keeps its error and is not checked row by row.
    if (read.ok())
        checkRows(read, QDate::currentDate());
    return read;
}

namespace {

BillRead readPrepared(const BillFile &file, DayOrder order, const QList<BankTemplate> &templates)
{
    for (const std::unique_ptr<BillReader> &reader : readers())
        if (reader->recognises(file))
            return reader->read(file);
    if (file.isText) {
        if (const std::optional<BankTable> table = BankStatement::Table(file.text)) {
            // A template must match the header key exactly and be usable, and the first such
            // template wins. The caller's day order overrides the template's only when it is
            // known.
            for (const BankTemplate &t : templates)
                if (t.headerKey == table->headerKey() && t.usable()) {
                    BankTemplate withOrder = t;
                    if (order != DayOrder::Unknown)
                        withOrder.dayOrder = order;
                    return BankStatement::Read(*table, withOrder);
                }
            // The read fails but carries the header and its key, so the caller can build a
            // template for it.
            BillRead r = failed(QStringLiteral("没有适用于这种对账单的列模板：请在导入对话框中指定各列，并保存为模板"));
            r.needsTemplate = true;
            r.header = table->header;
            r.headerKey = table->headerKey();
            return r;
        }
    }
    // The encoding message is only for binary bytes that lack the "PK" start of a zip archive, the
    // container an xlsx workbook uses.
    if (!file.isText && !file.bytes.startsWith("PK"))
        return failed(QStringLiteral("文件的编码无法识别（既不是 UTF-8 也不是 GB18030），或不是文本文件"));
    return failed(QStringLiteral("无法识别的文件：不是微信支付、支付宝账单或可识别的银行对账单"));
}

} // namespace

std::optional<BankTable> BillReaders::BankTableOf(const QString &path)
{
    QFile f(path);
    // A missing, oversized or unreadable file, or text that does not decode, gives nullopt. No
    // reader is asked.
    if (QFileInfo(path).size() > MaxFileSize || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QString> text = BillText::decode(f.readAll());
    return text ? BankStatement::Table(*text) : std::nullopt;
}

} // namespace lumeno
