#include "core/import/OfxReader.h"

#include <libofx/libofx.h>

#include "core/import/OfxScan.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace lumeno {

namespace {

// What the library makes of each transaction, in the file's order.
struct Parsed {
    QString name;
    QString memo;
    QString checkNumber;
};

QString text(const char *value, int valid)
{
    return valid ? QString::fromUtf8(value).trimmed() : QString();
}

int onTransaction(const OfxTransactionData data, void *user)
{
    auto *list = static_cast<QList<Parsed> *>(user);
    Parsed p;
    p.name = text(data.name, data.name_valid);
    if (p.name.isEmpty())
        p.name = text(data.payee_id, data.payee_id_valid);
    p.memo = text(data.memo, data.memo_valid);
    p.checkNumber = QString::fromUtf8(data.check_number).trimmed();
    list->append(p);
    return 0;
}

// "20240103", "20240103120000", "20240103120000.000[-5:EST]": the statement's own day and
// time as written. A zone is not applied: a statement's date is the bank's day.
std::optional<QDateTime> postedDate(const QString &text, bool *timed)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:(\\d{2})(\\d{2})(\\d{2})?)?(?:\\.\\d{1,3})?(?:\\s*\\[[^\\]]*\\])?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    *timed = !m.captured(4).isEmpty();
    return QDateTime(day, time);
}

// "-128.40", "+5", and a decimal comma as some banks write it ("-128,40").
std::optional<Money> amountOf(QString text)
{
    static const QRegularExpression decimalComma(QStringLiteral("^[+-]?\\d+,\\d{1,4}$"));
    if (decimalComma.match(text).hasMatch())
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return BillText::parseAmount(text);
}

} // namespace

bool OfxReader::recognises(const BillFile &file) const
{
    const QByteArray head = file.bytes.left(4096).toUpper();
    return head.contains("OFXHEADER") || head.contains("<OFX>");
}

BillRead OfxReader::read(const BillFile &file) const
{
    BillRead out;
    out.format = QStringLiteral("OFX 对账单");
    out.source = QStringLiteral("ofx");
    const OfxScan scan = OfxScan::Scan(file.bytes);
    if (!scan.ok()) {
        out.error = QStringLiteral("OFX 文件的结构不像对账单（%1），没有读取").arg(scan.error);
        return out;
    }
    if (scan.transactions.isEmpty()) {
        out.error = QStringLiteral("OFX 文件中没有交易");
        return out;
    }
    // The library prints its progress unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    QList<Parsed> parsed;
    LibofxContextPtr ctx = libofx_get_new_context();
    ofx_set_transaction_cb(ctx, onTransaction, &parsed);
    // The library reads from a path; the bytes already read are what is parsed.
    QTemporaryFile copy;
    int rc = -1;
    if (copy.open() && copy.write(file.bytes) == file.bytes.size() && copy.flush())
        rc = libofx_proc_file(ctx, QFile::encodeName(copy.fileName()).constData(), AUTODETECT);
    libofx_free_context(ctx);
    if (parsed.size() != scan.transactions.size()) {
        out.error = rc < 0 || parsed.isEmpty()
                        ? QStringLiteral("OFX 文件已损坏或不完整，无法解析")
                        : QStringLiteral("OFX 文件中有 %1 笔交易，只能解析出 %2 笔：文件可能已损坏")
                              .arg(scan.transactions.size())
                              .arg(parsed.size());
        return out;
    }
    // A file of several statements names each account as "[账号]", as a QIF file does,
    // so that each statement's rows go to the account its number is mapped to.
    const bool several = scan.accounts.size() > 1;
    for (int i = 0; i < scan.transactions.size(); ++i) {
        const OfxScannedTransaction &t = scan.transactions[i];
        if (t.posted.isEmpty()) {
            out.bad.append({t.line, QStringLiteral("没有日期（DTPOSTED）")});
            continue;
        }
        BillRow r;
        r.line = t.line;
        const std::optional<QDateTime> when = postedDate(t.posted, &r.timed);
        if (!when) {
            out.bad.append({t.line, QStringLiteral("日期无法识别：%1").arg(t.posted.left(40))});
            continue;
        }
        r.time = *when;
        const std::optional<Money> amount = amountOf(t.amount);
        if (!amount) {
            out.bad.append({t.line, t.amount.isEmpty() ? QStringLiteral("没有金额（TRNAMT）")
                                                       : QStringLiteral("金额无法识别：%1").arg(t.amount.left(40))});
            continue;
        }
        r.amount = amount->abs();
        r.flow = *amount < Money() ? BillFlow::Expense : BillFlow::Income;
        r.counterparty = parsed[i].name;
        r.item = parsed[i].memo;
        r.remark = parsed[i].checkNumber;
        r.externalId = t.fitId;
        if (several) {
            const QString account = scan.accounts.value(t.statement);
            r.method = r.listedUnder = QLatin1Char('[') + account + QLatin1Char(']');
        }
        out.rows.append(r);
    }
    // Numbers are unique within one account's statements.
    if (!several && !scan.accounts.first().isEmpty())
        out.source = QStringLiteral("ofx:%1").arg(scan.accounts.first());
    out.dataLines = int(scan.transactions.size());
    return out;
}

} // namespace lumeno
