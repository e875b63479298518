#include "core/import/OfxReader.h"

#include <libofx/libofx.h>

#include <QFile>
#include <QTemporaryFile>
#include <cmath>

namespace lumeno {

namespace {

struct Collected {
    QList<BillRow> rows;
    QString account;
    int skipped = 0;
};

QString text(const char *value, int valid)
{
    return valid ? QString::fromUtf8(value).trimmed() : QString();
}

int onTransaction(const OfxTransactionData data, void *user)
{
    auto *c = static_cast<Collected *>(user);
    if (!data.amount_valid || !data.date_posted_valid) {
        ++c->skipped;
        return 0;
    }
    BillRow r;
    r.line = 0; // the library does not tell where in the file a transaction stands
    r.time = QDateTime::fromSecsSinceEpoch(qint64(data.date_posted));
    const Money amount = Money::fromRaw(std::llround(data.amount * double(Money::Scale)));
    r.amount = amount.abs();
    r.flow = amount < Money() ? BillFlow::Expense : BillFlow::Income;
    r.counterparty = text(data.name, data.name_valid);
    if (r.counterparty.isEmpty())
        r.counterparty = text(data.payee_id, data.payee_id_valid);
    r.item = text(data.memo, data.memo_valid);
    r.externalId = text(data.fi_id, data.fi_id_valid);
    r.remark = QString::fromUtf8(data.check_number).trimmed();
    if (c->account.isEmpty())
        c->account = text(data.account_id, data.account_id_valid);
    r.line = int(c->rows.size()) + 1;
    c->rows.append(r);
    return 0;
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
    // The library prints its progress unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    Collected c;
    LibofxContextPtr ctx = libofx_get_new_context();
    ofx_set_transaction_cb(ctx, onTransaction, &c);
    // The library reads from a path; the bytes already read are what is parsed.
    QTemporaryFile copy;
    int rc = -1;
    if (copy.open() && copy.write(file.bytes) == file.bytes.size() && copy.flush())
        rc = libofx_proc_file(ctx, QFile::encodeName(copy.fileName()).constData(), AUTODETECT);
    libofx_free_context(ctx);
    out.rows = c.rows;
    out.source = QStringLiteral("ofx:%1").arg(c.account);
    if (c.skipped > 0)
        out.bad.append({0, QStringLiteral("%1 笔交易缺少日期或金额").arg(c.skipped)});
    if (out.rows.isEmpty())
        out.error = rc < 0 ? QStringLiteral("OFX 文件已损坏或不完整，无法解析") : QStringLiteral("OFX 文件中没有交易");
    return out;
}

} // namespace lumeno
