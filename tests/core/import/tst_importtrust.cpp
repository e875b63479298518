/*
 * Checks that bill and statement import (CSV bills, OFX, QIF, zipped workbooks and bank tables)
 * treats each file as untrusted, and that planning and writing neither lose, double nor invent
 * entries. The helpers build file bytes in memory, write them to a temporary directory and pass
 * the path to BillReaders::ReadFile. Each test then either inspects the BillRead (rows read, and
 * bad rows with their line and reason) or builds an ImportPlan against a fresh ImportBook, writes
 * it, and checks balances, repeat states or raw tables. A second import is always planned again
 * from the book after the first write, because Build is given the book's database and that is
 * where repeats are found.
 */
#include "BookFiles.h"
#include "ImportBook.h"
#include "TestSupport.h"
#include "TestValues.h"

#include "core/data/MoneyOverflow.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/import/BankTemplate.h"
#include "core/import/BillImport.h"
#include "core/import/BillReaders.h"
#include "core/import/OfxScan.h"
#include "core/import/XlsxSheet.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace lumeno;
using lumeno::test::ImportBook;
using lumeno::test::m;

// Bills and statements nobody here wrote, and hostile ones: no row lost, doubled or made
// up, no amount or date guessed, no file that brings the reader down.
namespace {

// A WeChat Pay bill whose rows start on line 4. Each row: time, type, counterparty, item,
// 收/支, amount, method, status, number, merchant order, remark.
QByteArray wechat(const QStringList &rows, bool lastLineEnds = true)
{
    QByteArray text = QStringLiteral("微信支付账单明细\n"
                                     "----------------------微信支付账单明细列表--------------------\n"
                                     "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n")
                          .toUtf8();
    text += rows.join(QLatin1Char('\n')).toUtf8();
    // With lastLineEnds false the final row has no newline, which is how a download cut off
    // mid-row is imitated.
    if (lastLineEnds)
        text += '\n';
    return text;
}

QString row(const QString &time, const QString &flow, const QString &amount, const QString &number,
            const QString &counterparty = QStringLiteral("面馆"), const QString &remark = QStringLiteral("/"))
{
    // The number field ends in a tab. importedAsTyped expects the number in the memo without it,
    // so the reader strips it.
    return QStringLiteral("%1,商户消费,%2,午饭,%3,%4,零钱,支付成功,%5\t,/,%6")
        .arg(time, counterparty, flow, amount, number, remark);
}

QString dayAfterToday(int days)
{
    // Built from today's date so that the future-date rules hold on whatever day the test runs.
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00");
}

// An OFX statement of one account whose transactions are given as their inner tags.
QByteArray ofx(const QStringList &transactions, const QString &account = QStringLiteral("6225880012345678"))
{
    QString body;
    for (const QString &t : transactions)
        body += QStringLiteral("<STMTTRN>\n<TRNTYPE>OTHER\n%1\n</STMTTRN>\n").arg(t);
    // The account goes into ACCTID and the transactions into BANKTRANLIST.
    // statementsOfSeveralAccounts cuts one STMTTRNRS block out of this text to splice several
    // statements into one file.
    return QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
                          "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
                          "<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
                          "<STMTRS>\n<CURDEF>CNY\n<BANKACCTFROM>\n<BANKID>1\n<ACCTID>%1\n<ACCTTYPE>CHECKING\n"
                          "</BANKACCTFROM>\n<BANKTRANLIST>\n<DTSTART>20240101\n<DTEND>20240131\n%2</BANKTRANLIST>\n"
                          "</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n")
        .arg(account, body)
        .toUtf8();
}

QString ofxTxn(const QString &posted, const QString &amount, const QString &fitId,
               const QString &name = QStringLiteral("Grocery"))
{
    QString t;
    // A null posted string leaves DTPOSTED out entirely, giving a transaction with no date; an
    // empty non-null string would still write the tag.
    if (!posted.isNull())
        t += QStringLiteral("<DTPOSTED>%1\n").arg(posted);
    // An empty fitId still writes the FITID tag with no value, which ofxWithoutNumbers uses for
    // rows without a number.
    t += QStringLiteral("<TRNAMT>%1\n<FITID>%2\n<NAME>%3").arg(amount, fitId, name);
    return t;
}

// The file lives inside its own QTemporaryDir, so it is removed when the struct goes out of scope.
// A failed open leaves no file, and the reader then gets a path that does not exist.
struct TempFile {
    QTemporaryDir dir;
    QString path;
    explicit TempFile(const QByteArray &bytes, const QString &name = QStringLiteral("bill.csv"))
    {
        path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

// The name is kept so the file carries the extension of the format under test. The file is deleted
// on return, after ReadFile has finished with it.
BillRead readBytes(const QByteArray &bytes, const QString &name = QStringLiteral("bill.csv"))
{
    const TempFile file(bytes, name);
    return BillReaders::ReadFile(file.path);
}

// Joins each bad row's line and reason as "line:reason", so one list comparison checks both, in
// order.
QStringList reasons(const BillRead &read)
{
    QStringList out;
    for (const BadRow &b : read.bad)
        out << QStringLiteral("%1:%2").arg(b.line).arg(b.reason);
    return out;
}

// A workbook whose only sheet is `sheet` and whose shared strings are `shared`.
QByteArray workbook(const QByteArray &sheet, const QByteArray &shared = {})
{
    // The zip holds only the sheet and the optional shared strings. The inner scope closes and
    // destroys the QuaZip before the bytes are read back, and the directory is removed on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        QuaZip zip(path);
        zip.open(QuaZip::mdCreate);
        auto add = [&zip](const QString &name, const QByteArray &data) {
            QuaZipFile f(&zip);
            f.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
            f.write(data);
            f.close();
        };
        add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
        if (!shared.isEmpty())
            add(QStringLiteral("xl/sharedStrings.xml"), shared);
        zip.close();
    }
    return test::readAll(path);
}

} // namespace

// Each private slot is one QTest case; a slot ending in _data supplies rows to the slot of the
// same name without the suffix.
class TestImportTrust : public QObject
{
    Q_OBJECT
private slots:
    // A transaction number shared by rows of other figures names other payments: only the
    // same number, direction, amount and time is a repeat, one to one.
    void reusedNumbers_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("written");     // by the first import
        QTest::addColumn<int>("writtenAgain"); // by the second
        QTest::addColumn<int>("repeats");      // 重复 of the second
        QTest::addColumn<int>("possible");     // 可能重复 of the second
        QStringList six;
        for (int i = 0; i < 6; ++i)
            six << row(QStringLiteral("2024-01-03 12:0%1:00").arg(i), QStringLiteral("支出"), QStringLiteral("¥10.00"),
                       QStringLiteral("42001"));
        // Six rows that differ only in their minute share the number 42001. All six are written,
        // and the same file again gives six repeats matched one to one, none written.
        QTest::newRow("six payments under one number") << six << six << 6 << 0 << 6 << 0;
        const QStringList twoWays = {
            row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("支出"), QStringLiteral("¥10.00"), QStringLiteral("7")),
            row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("收入"), QStringLiteral("¥10.00"), QStringLiteral("7"))};
        // Same number and time but opposite direction counts as two payments: both written, and
        // both repeats the second time.
        QTest::newRow("out and back under one number") << twoWays << twoWays << 2 << 0 << 2 << 0;
        const QStringList listedTwice = {twoWays[0], twoWays[0]};
        // Two identical rows in one file write once. Importing the pair afterwards finds the
        // payment out a repeat and flags the income as only possibly one, so nothing is written.
        QTest::newRow("the same row twice in the file") << listedTwice << twoWays << 1 << 0 << 1 << 1;
        const QStringList otherAmount = {
            row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("支出"), QStringLiteral("¥12.00"), QStringLiteral("7"))};
        // Same number and direction but ¥12 against ¥10 is not a repeat, only a possible one, and
        // it is not written.
        QTest::newRow("a number the book has with another amount") << QStringList{twoWays[0]} << otherAmount << 1 << 0
                                                                   << 0 << 1;
        QTest::newRow("a new payment under a number already in the book")
            << QStringList{twoWays[0]} << twoWays << 1 << 0 << 1 << 1;
    }
    void reusedNumbers()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, written);
        QFETCH(int, writtenAgain);
        QFETCH(int, repeats);
        QFETCH(int, possible);
        ImportBook b;
        const ImportPlan plan = ImportPlan::Build(b.book.db(), readBytes(wechat(first)), b.choices());
        // Write returns the number of rows it wrote, which is compared with the first import's
        // expected count.
        QCOMPARE(BillImport::Write(b.book.dm(), plan, QStringLiteral("a.csv")), written);
        const ImportPlan again = ImportPlan::Build(b.book.db(), readBytes(wechat(second)), b.choices());
        int repeated = 0;
        int maybe = 0;
        // The second plan's states are counted separately, since toWrite alone cannot tell a
        // repeat from a possible repeat.
        for (const PlannedRow &p : again.rows()) {
            repeated += p.state == RowState::Duplicate ? 1 : 0;
            maybe += p.state == RowState::PossibleDuplicate ? 1 : 0;
        }
        QCOMPARE(again.toWrite(), writtenAgain);
        QCOMPARE(repeated, repeats);
        QCOMPARE(maybe, possible);
        // ImportBook's own consistency check of the book after the write.
        QVERIFY(b.chainsHold());
    }

    // A file that stops in the middle of its last row loses that row, named, and never
    // enters a cut amount or number; a whole last row without its line end is read.
    void cutRows_data()
    {
        QTest::addColumn<QByteArray>("bill");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("bad");
        const QString first = row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("支出"), QStringLiteral("¥5.00"),
                                  QStringLiteral("1001"));
        const QString last = row(QStringLiteral("2024-01-04 12:00:00"), QStringLiteral("支出"),
                                 QStringLiteral("¥128.16"), QStringLiteral("4200001002"), QStringLiteral("面馆"),
                                 QStringLiteral("生日红包"));
        auto cutAfter = [&](const QString &text) {
            return wechat({first, last.left(last.indexOf(text) + text.size())}, false);
        };
        const QStringList incomplete{QStringLiteral("5:不完整，可能是文件没有下载完")};
        QTest::newRow("cut in the amount") << cutAfter(QStringLiteral("¥12")) << 1 << incomplete;
        QTest::newRow("cut in the number") << cutAfter(QStringLiteral("420000")) << 1 << incomplete;
        QTest::newRow("cut in the last field") << cutAfter(QStringLiteral("生日")) << 1 << incomplete;
        // The same last row, whole but missing only its newline, is read normally: two rows, no
        // bad ones.
        QTest::newRow("whole, no line end")
            << wechat({first, row(QStringLiteral("2024-01-04 12:00:00"), QStringLiteral("支出"), QStringLiteral("¥1.00"),
                                  QStringLiteral("1002"))},
                      false)
            << 2 << QStringList{};
        QTest::newRow("a row short of fields in the middle")
            << wechat({QStringLiteral("2024-01-02 12:00:00,商户消费,面馆,午饭,支出,¥9.00"), first}) << 1
            << QStringList{QStringLiteral("4:不完整，可能是文件没有下载完")};
        // 13 fields against the header's 11 gives "2 more fields". No row is read, so the read as
        // a whole fails.
        QTest::newRow("a row with fields the header has not")
            << wechat({first + QStringLiteral(",多出来的,¥99")}) << 0
            << QStringList{QStringLiteral("4:字段比表头多 2 个，各列对不上")};
    }
    void cutRows()
    {
        QFETCH(QByteArray, bill);
        QFETCH(int, rows);
        QFETCH(QStringList, bad);
        const BillRead read = readBytes(bill);
        // When no row is expected only the failure is checked; the bad list is not compared.
        if (rows == 0) {
            QVERIFY(!read.ok()); // nothing in the file could be read
            return;
        }
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), qsizetype(rows));
        QCOMPARE(reasons(read), bad);
        // Every row read has 5 or 1 as its amount, so no shortened amount from a cut row got in.
        for (const BillRow &r : read.rows)
            QVERIFY(r.amount == m("5") || r.amount == m("1"));
    }

    // A quote that never closes damages its own line; the lines after it are read.
    void unclosedQuotes()
    {
        QStringList rows;
        for (int i = 0; i < 20; ++i)
            rows << row(QStringLiteral("2024-01-03 12:%1:00").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("支出"),
                        QStringLiteral("¥1.00"), QString::number(5000 + i));
        rows[4].replace(QStringLiteral("午饭"), QStringLiteral("\"午饭"));
        const BillRead read = readBytes(wechat(rows));
        QCOMPARE(read.rows.size(), qsizetype(19));
        QCOMPARE(read.bad.size(), qsizetype(1));
        QCOMPARE(read.bad.first().line, 8);
        QVERIFY(read.bad.first().reason.contains(QStringLiteral("引号没有结束")));

        // a quoted field may hold a line break where the table's width allows it, and the
        // summary says that the file's lines and its rows differ
        QStringList wrapped = rows.mid(0, 3);
        // The quoted item spans two file lines but stays one row. The file then has 4 data lines
        // for 3 rows, which the summary reports.
        wrapped[1].replace(QStringLiteral("午饭"), QStringLiteral("\"午饭\n加蛋\""));
        ImportBook b;
        const BillRead multi = readBytes(wechat(wrapped));
        QCOMPARE(multi.rows.size(), qsizetype(3));
        QCOMPARE(multi.rows[1].item, QStringLiteral("午饭\n加蛋"));
        QVERIFY(ImportPlan::Build(b.book.db(), multi, b.choices()).summary(3).contains(QStringLiteral("文件中有 4 行数据")));

        // a bank's table with a quote left open at the end of the file
        QByteArray bank = "日期,金额,对方,摘要\n";
        for (int i = 1; i <= 6; ++i)
            bank += QStringLiteral("2024-01-0%1,-%1.00,商店%1,购物%1\n").arg(i).toUtf8();
        bank += "2024-01-07,-7.00,\"商店7,购物7\n";
        const std::optional<BankTable> table = BankStatement::Table(QString::fromUtf8(bank));
        QVERIFY(table);
        BankTemplate t;
        // Only date, amount and counterparty are mapped; the summary column stays unmapped.
        t.columns[BankTemplate::Date] = 0;
        t.columns[BankTemplate::Amount] = 1;
        t.columns[BankTemplate::Counterparty] = 2;
        const BillRead bankRead = BankStatement::Read(*table, t);
        QCOMPARE(bankRead.rows.size(), qsizetype(6));
        QCOMPARE(reasons(bankRead).size(), qsizetype(1));
        QVERIFY(reasons(bankRead).first().startsWith(QStringLiteral("8:")));
    }

    // OFX rows without a number are matched one to one against the book, so the same
    // statement imported again writes nothing.
    void ofxWithoutNumbers()
    {
        ImportBook b;
        // The first two transactions are identical and have no FITID. Both are written, and on the
        // second import each matches a different book entry, so three repeats and nothing to
        // write.
        const QByteArray statement = ofx({ofxTxn(QStringLiteral("20240103"), QStringLiteral("-12.50"), QString()),
                                          ofxTxn(QStringLiteral("20240103"), QStringLiteral("-12.50"), QString()),
                                          ofxTxn(QStringLiteral("20240104"), QStringLiteral("300.00"), QString(),
                                                 QStringLiteral("Payroll"))});
        const BillRead read = readBytes(statement, QStringLiteral("s.ofx"));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), qsizetype(3));
        QCOMPARE(BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), read, b.choices()), QStringLiteral("s.ofx")),
                 3);
        const ImportPlan again = ImportPlan::Build(b.book.db(), readBytes(statement, QStringLiteral("s.ofx")), b.choices());
        QCOMPARE(again.toWrite(), 0);
        QCOMPARE(again.duplicates(), 3);
    }

    // The far side of a transfer is never the default account: the row waits for its account.
    void unmappedTransferSide()
    {
        ImportBook b;
        // A card repayment whose counterparty names a card account. Until that name is mapped, the
        // row is skipped with the name in its reason instead of being sent to the default account.
        const QByteArray bill = wechat({QStringLiteral("2024-01-05 10:00:00,信用卡还款,招商银行信用卡,/,/,¥500.00,零钱,"
                                                       "支付成功,1000050001\t,/,/")});
        const BillRead read = readBytes(bill);
        ImportChoices choices = b.choices();
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, choices);
        QCOMPARE(plan.rows().first().state, RowState::Skipped);
        QVERIFY(plan.rows().first().reason.contains(QStringLiteral("招商银行信用卡")));
        QCOMPARE(plan.unmapped(), QStringList{QStringLiteral("招商银行信用卡")});
        QCOMPARE(plan.toWrite(), 0);

        // Mapping the name to b.card turns the row into a transfer to that card.
        choices.methodAccounts.insert(QStringLiteral("招商银行信用卡"), b.card);
        const ImportPlan mapped = ImportPlan::Build(b.book.db(), read, choices);
        QCOMPARE(mapped.rows().first().shape, EntryShape::Transfer);
        QCOMPARE(mapped.rows().first().toFinaId, b.card);
        QCOMPARE(BillImport::Write(b.book.dm(), mapped, QStringLiteral("a.csv")), 1);
        // the default account is remembered like the mappings
        QCOMPARE(ImportPlan::RememberedDefault(b.book.db()), b.wallet);
        QCOMPARE(ImportPlan::RememberedMethods(b.book.db()).value(QStringLiteral("招商银行信用卡")), b.card);
        // and the bill again is the same transfer, not a new one
        QCOMPARE(ImportPlan::Build(b.book.db(), read, choices).toWrite(), 0);
    }

    // Amounts the dialogs refuse are refused here too, whatever the format writes.
    void amountsPastTheLimit_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("bad");
        // The quoted amount with thousands separators is far past the limit and becomes a bad row;
        // the ¥1.00 row is still read.
        QTest::newRow("bill") << wechat({row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("支出"),
                                             QStringLiteral("\"¥900,000,000,000,000.00\""), QStringLiteral("1")),
                                         row(QStringLiteral("2024-01-03 13:00:00"), QStringLiteral("支出"),
                                             QStringLiteral("¥1.00"), QStringLiteral("2"))})
                              << "bill.csv" << 1 << 1;
        QStringList txns;
        // Each amount doubles as the FITID, so the rows have distinct numbers. Only -2.00 is read;
        // the others (overflowing, NaN, infinity, 20 digits, 1.5e15, -9e14) are all bad rows.
        for (const char *amount : {"1e308", "NaN", "inf", "-12345678901234567890", "1.5e15", "-900000000000000", "-2.00"})
            txns << ofxTxn(QStringLiteral("20240103"), QString::fromLatin1(amount), QString::fromLatin1(amount));
        QTest::newRow("statement") << ofx(txns) << "s.ofx" << 1 << 6;
    }
    void amountsPastTheLimit()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(int, bad);
        const BillRead read = readBytes(file, name);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), qsizetype(rows));
        QCOMPARE(read.bad.size(), qsizetype(bad));
        for (const BillRow &r : read.rows)
            QVERIFY(!r.amount.exceedsLimit());
    }

    // A sum that would not fit refuses the whole import; the book stays as it was.
    void sumThatDoesNotFit()
    {
        ImportBook b;
        QStringList rows;
        // Each amount is read as a row, since all 1000 are read, but 1000 × 999,999,999,999 is
        // about 10^15 in total, which overflows when written.
        for (int i = 0; i < 1000; ++i)
            rows << row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("收入"),
                        QStringLiteral("\"¥999,999,999,999.00\""), QString::number(i));
        const BillRead read = readBytes(wechat(rows));
        QCOMPARE(read.rows.size(), qsizetype(1000));
        const QStringList before = b.balances();
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, b.choices());
        // Write throws MoneyOverflow. The unchanged balances and batch count show that no part of
        // the import stayed in the book.
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, BillImport::Write(b.book.dm(), plan, QStringLiteral("a.csv")));
        QCOMPARE(b.balances(), before);
        // Three is the batch count of a fresh ImportBook, the same count withdrawalFee returns to
        // after its undo.
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), 3);
    }

    // Dates are read by our rules: a real day, the year as written, from 1900 to a year
    // from now; a day after today waits for the user's tick.
    void impossibleDates_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("reasons"); // parts of each bad row's reason, in line order
        QStringList txns;
        // 00000000 and 20230230 are not real days, "yesterday" is not a date, and the long digit
        // string is not a date either; only 20240105 is read. A transaction with no DTPOSTED fails
        // separately as having no date.
        for (const char *posted : {"00000000", "20230230", "yesterday", "20231231235959123456789", "20240105"})
            txns << ofxTxn(QString::fromLatin1(posted), QStringLiteral("-1.00"), QString::fromLatin1(posted));
        txns << ofxTxn(QString(), QStringLiteral("-1.00"), QStringLiteral("nodate"));
        QTest::newRow("statement") << ofx(txns) << "s.ofx" << 1
                                   << QStringList{QStringLiteral("日期无法识别"), QStringLiteral("日期无法识别"),
                                                  QStringLiteral("日期无法识别"), QStringLiteral("日期无法识别"),
                                                  QStringLiteral("没有日期")};
        QStringList rows;
        for (const QString &when : {QStringLiteral("0001-01-01 10:00:00"), QStringLiteral("0069-06-01 10:00:00"),
                                    QStringLiteral("1899-12-31 10:00:00"), dayAfterToday(400),
                                    QStringLiteral("2024-01-03 10:00:00")})
            rows << row(when, QStringLiteral("支出"), QStringLiteral("¥1.00"), when.left(4));
        QTest::newRow("bill") << wechat(rows) << "bill.csv" << 1
                              << QStringList{QStringLiteral("早于 1900"), QStringLiteral("早于 1900"),
                                             QStringLiteral("早于 1900"), QStringLiteral("一年以后")};
    }
    void impossibleDates()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(QStringList, reasons);
        const BillRead read = readBytes(file, name);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), qsizetype(rows));
        QCOMPARE(read.bad.size(), reasons.size());
        for (int i = 0; i < reasons.size(); ++i)
            QVERIFY2(read.bad[i].reason.contains(reasons[i]), qPrintable(read.bad[i].reason));
        // In both files the one row read is the 2024 one.
        QCOMPARE(read.rows.first().time.date().year(), 2024);
    }

    void futureDayWaitsForATick()
    {
        ImportBook b;
        const BillRead read = readBytes(
            wechat({row(dayAfterToday(2), QStringLiteral("支出"), QStringLiteral("¥3.00"), QStringLiteral("9"))}));
        ImportChoices choices = b.choices();
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, choices);
        QCOMPARE(plan.rows().first().state, RowState::Unconfirmed);
        QVERIFY(!plan.rows().first().chosen);
        QCOMPARE(plan.toWrite(), 0);
        QCOMPARE(plan.skipped(), 1);
        QVERIFY(plan.skippedLines().first().contains(QStringLiteral("今天之后")));
        // The ticked line is 4, the file line of the bill's only row. With it ticked, the same
        // read writes one row.
        choices.tickedLines.insert(4);
        QCOMPARE(ImportPlan::Build(b.book.db(), read, choices).toWrite(), 1);
    }

    // A withdrawal's service fee is an expense of its own; the transfer is what arrived.
    void withdrawalFee()
    {
        ImportBook b;
        const QByteArray bill = wechat({QStringLiteral("2024-01-08 08:00:00,零钱提现,招商银行(1234),/,/,¥200.20,零钱,"
                                                       "提现已到账,1000050004\t,/,服务费¥0.20")});
        const BillRead read = readBytes(bill);
        QCOMPARE(read.rows.first().fee, m("0.2"));
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, b.choices());
        QCOMPARE(plan.rows().first().shape, EntryShape::Transfer);
        QCOMPARE(plan.rows().first().moved(), m("200"));
        QCOMPARE(BillImport::Write(b.book.dm(), plan, QStringLiteral("a.csv")), 1);
        // The transfer moves 200 and the fee is a separate expense, so the wallet goes from 1000
        // to 1000 − 200.2 = 799.8 and the card gains only 200, reaching 20200.
        QCOMPARE(b.balance(b.wallet), m("799.8"));
        QCOMPARE(b.balance(b.card), m("20200"));
        QCOMPARE(Money::fromVariant(b.book.scalar(QStringLiteral("select OccurBal from tSpeciBusi"))), m("200"));
        QCOMPARE(Money::fromVariant(b.book.scalar(
                     QStringLiteral("select d.OccurBal from tFinaDetail d join dFinaItemInfo c on c.FinaItemID="
                                    "d.FinaItemID where c.FinaItemName='手续费'"))),
                 m("0.2"));
        QVERIFY(b.chainsHold());
        QCOMPARE(ImportPlan::Build(b.book.db(), readBytes(bill), b.choices()).toWrite(), 0);
        // undone together
        BillImport::Undo(b.book.dm(), BillImport::List(b.book.db()).first().id);
        QCOMPARE(b.balance(b.wallet), m("1000"));
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), 3);
    }

    // A workbook that inflates far beyond any bill is refused, part by part and in all.
    void zipBombs_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("shared");
        // The part inflates to 1 MiB past XlsxSheet::MinTotalSize, yet it is spaces, so the zip
        // stays under 2 MiB. Each case puts the excess in a different part alone.
        const QByteArray spaces(XlsxSheet::MinTotalSize + 1024 * 1024, ' ');
        QTest::newRow("sheet") << QByteArray("<worksheet><sheetData>" + spaces + "</sheetData></worksheet>")
                               << QByteArray();
        QTest::newRow("shared strings") << QByteArray("<worksheet><sheetData/></worksheet>")
                                        << QByteArray("<sst><si><t>" + spaces + "</t></si></sst>");
    }
    void zipBombs()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, shared);
        const QByteArray bytes = workbook(sheet, shared);
        QVERIFY(bytes.size() < 2 * 1024 * 1024);
        const BillRead read = readBytes(bytes, QStringLiteral("bill.xlsx"));
        QVERIFY(!read.ok());
        // The error must say the workbook is too large once unpacked.
        QVERIFY2(read.error.contains(QStringLiteral("解压后太大")), qPrintable(read.error));
    }

    // A statement nested or repeated far beyond any bank's is refused before it is parsed.
    void hostileStatements_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QByteArray nested = "OFXHEADER:100\n<OFX>";
        // Ten thousand unclosed nested tags; the error must name the nesting.
        for (int i = 0; i < 10000; ++i)
            nested += "<A>";
        QTest::newRow("nested ten thousand deep") << nested << "嵌套";
        QStringList repeated{ofxTxn(QStringLiteral("20240103"), QStringLiteral("-1"), QStringLiteral("1"))};
        // Ten thousand MEMO tags inside one transaction, and in the next row SEVERITY ten thousand
        // times outside any transaction; both exceed a per-tag count.
        for (int i = 0; i < 10000; ++i)
            repeated.first() += QStringLiteral("\n<MEMO>x");
        QTest::newRow("a tag repeated in a transaction") << ofx(repeated) << "标签超过";
        QByteArray header = "OFXHEADER:100\n<OFX>";
        for (int i = 0; i < 10000; ++i)
            header += "<SEVERITY>INFO\n";
        QTest::newRow("a tag repeated outside") << header << "标签超过";
    }
    void hostileStatements()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const BillRead read = readBytes(file, QStringLiteral("s.ofx"));
        QVERIFY(!read.ok());
        QVERIFY2(read.error.contains(message), qPrintable(read.error));
    }

    // A file of several statements maps each account's rows on its own, as QIF sections.
    void statementsOfSeveralAccounts()
    {
        const QByteArray one = ofx({ofxTxn(QStringLiteral("20240103"), QStringLiteral("-5.00"), QStringLiteral("a1"))},
                                   QStringLiteral("111"));
        QByteArray two = one;
        const QByteArray second = ofx({ofxTxn(QStringLiteral("20240104"), QStringLiteral("-6.00"), QStringLiteral("b1"))},
                                      QStringLiteral("222"));
        const qsizetype start = second.indexOf("<STMTTRNRS>");
        const qsizetype end = second.indexOf("</BANKMSGSRSV1>");
        // Splices the second statement's STMTTRNRS block before the first's closing tag, giving
        // one file with two accounts. Their rows are listed under "[111]" and "[222]".
        two.insert(two.indexOf("</BANKMSGSRSV1>"), second.mid(start, end - start));
        const BillRead read = readBytes(two, QStringLiteral("s.ofx"));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), qsizetype(2));
        QCOMPARE(read.rows[0].listedUnder, QStringLiteral("[111]"));
        QCOMPARE(read.rows[1].listedUnder, QStringLiteral("[222]"));
        ImportBook b;
        ImportChoices choices = b.choices();
        // Only "[222]" is mapped. The other account's rows fall to the default wallet, like any
        // unmapped method.
        choices.methodAccounts.insert(QStringLiteral("[222]"), b.card);
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, choices);
        QCOMPARE(plan.rows()[0].finaId, b.wallet); // not mapped: the default account
        QCOMPARE(plan.rows()[1].finaId, b.card);

        QByteArray empty = ofx({}, QStringLiteral("111"));
        const QByteArray otherEmpty = ofx({}, QStringLiteral("222"));
        // Two statements with no transactions between them make the read fail with the
        // no-transactions message, not succeed empty.
        empty.insert(empty.indexOf("</BANKMSGSRSV1>"),
                     otherEmpty.mid(otherEmpty.indexOf("<STMTTRNRS>"),
                                    otherEmpty.indexOf("</BANKMSGSRSV1>") - otherEmpty.indexOf("<STMTTRNRS>")));
        const BillRead none = readBytes(empty, QStringLiteral("s.ofx"));
        QCOMPARE(none.error, QStringLiteral("OFX 文件中没有交易"));
    }

    // A QIF file names its rows' categories as "组:科目": where the book has one of that
    // path and kind the row goes there, else the usual proposal.
    void qifNamesItsCategories()
    {
        ImportBook b;
        // Each L line gives a group and category path. A path the book has with the row's kind is
        // used, as for 早餐 and 基本工资.
        const QByteArray qif = QStringLiteral("!Type:Bank\nD2024-01-03\nT-12.50\nP早点铺\nL餐饮:早餐\n^\n"
                                              "D2024-01-04\nT8000\nP公司\nL工资:基本工资\n^\n"
                                              "D2024-01-05\nT-3\nP小卖部\nL不存在:科目\n^\n"
                                              "D2024-01-06\nT-4\nP面馆\nL工资:基本工资\n^\n")
                                   .toUtf8();
        const ImportPlan plan
            = ImportPlan::Build(b.book.db(), readBytes(qif, QStringLiteral("a.qif")), b.choices());
        QCOMPARE(plan.rows().size(), qsizetype(4));
        QCOMPARE(plan.rows()[0].categoryId, b.category(QStringLiteral("早餐")));
        QCOMPARE(plan.rows()[0].categoryFrom, QStringLiteral("文件"));
        QCOMPARE(plan.rows()[1].categoryId, b.category(QStringLiteral("基本工资")));
        QCOMPARE(plan.rows()[2].categoryId, 0); // the book has no such category
        // The last row is an expense under an income path, so it gets no category, just as the
        // unknown path does.
        QCOMPARE(plan.rows()[3].categoryId, 0); // an income category for an expense
    }

    // The text a bill carries is kept within what the book stores, and the row is marked.
    void oversizedFields()
    {
        // A remark of 10 Mi characters is cut to MaxMemoLength, ending in an ellipsis, and the row
        // is flagged as cut.
        const QString remark(10 * 1024 * 1024, QLatin1Char('x'));
        const BillRead read = readBytes(wechat({row(QStringLiteral("2024-01-03 12:00:00"), QStringLiteral("支出"),
                                                    QStringLiteral("¥1.00"), QStringLiteral("1"), QStringLiteral("面馆"),
                                                    remark)}));
        QCOMPARE(read.rows.size(), qsizetype(1));
        QVERIFY(read.rows.first().cut);
        QCOMPARE(read.rows.first().remark.size(), qsizetype(BillRow::MaxMemoLength));
        QVERIFY(read.rows.first().remark.endsWith(QChar(0x2026)));
        ImportBook b;
        BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), read, b.choices()), QStringLiteral("a.csv"));
        // The extra 100 leaves room for the other text the import puts into the memo, such as the
        // type and number seen in importedAsTyped.
        QVERIFY(b.book.scalar(QStringLiteral("select max(length(MyMemo)) from tFinaBatch")).toInt()
                < BillRow::MaxMemoLength + 100);
    }

    // The import writes what the dialogs write: the same bill typed by hand and imported
    // gives the same book, apart from the import's own records.
    void importedAsTyped()
    {
        const QByteArray bill = wechat(
            {QStringLiteral("2024-01-03 12:30:15,商户消费,肯德基,汉堡,支出,¥35.50,零钱,支付成功,4200001001\t,/,/"),
             QStringLiteral("2024-01-05 09:00:00,转账,张三,红包,收入,¥500.00,零钱,已存入零钱,1000050001\t,/,/"),
             QStringLiteral("2024-01-08 08:00:00,零钱提现,招商银行(1234),/,/,¥300.00,零钱,提现已到账,1000050004\t,/,/")});
        // Dumps key columns of five tables, including the BatchNo and SpeciID counters, as
        // "|"-joined rows with NULL spelled out. Equal dumps mean the same records, amounts, memos
        // and IDs.
        auto tables = [](ImportBook &b) {
            QStringList out;
            for (const char *statement :
                 {"select ID, BatchNo, FinaID, OccurBal, CurBal, MyMemo, BatchName, BusiDate, FinaItemType, SpeciID "
                  "from tFinaBatch order by ID",
                  "select ID, BatchNo, FinaItemID, OccurBal, MyMemo, RecNo from tFinaDetail order by ID",
                  "select SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2, MyMemo, RepaidSpeciID from tSpeciBusi",
                  "select FinaID, CurBal, IsUpdate from dFinaInfo order by FinaID",
                  "select IDType, IDValue from dIDInfo where IDType in ('BatchNo', 'SpeciID') order by IDType"}) {
                QSqlQuery q = sql::exec(b.book.db(), QString::fromLatin1(statement));
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.record().count(); ++i)
                        values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                    out << values.join(QLatin1Char('|'));
                }
            }
            return out;
        };
        ImportBook imported;
        const int lunch = imported.category(QStringLiteral("午餐"));
        const int gift = imported.category(QStringLiteral("礼金收入"));
        ImportChoices choices = imported.choices();
        choices.categoryByLine = {{4, lunch}, {5, gift}};
        QCOMPARE(BillImport::Write(imported.book.dm(),
                                   ImportPlan::Build(imported.book.db(), readBytes(bill), choices), QStringLiteral("a.csv")),
                 3);

        ImportBook typed;
        // Counterparty goes to the batch name, item to the line memo, and type plus number into
        // the memo, as "type；交易单号 number".
        auto type = [&typed](BusinessKind kind, int category, const char *when, const char *amount, const char *name,
                             const char *memo, const char *item) {
            IncomeExpenseEntry e(typed.book.dm());
            QVERIFY(e.OpenNew(kind, category));
            e.finaId = typed.wallet;
            e.busiDate = QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            e.batchName = QString::fromUtf8(name);
            e.memo = QString::fromUtf8(memo);
            e.SetLineAmount(0, m(amount));
            e.SetLineMemo(0, QString::fromUtf8(item));
            QVERIFY(e.Post());
        };
        type(BusinessKind::Expense, lunch, "2024-01-03 12:30:15", "35.5", "肯德基", "商户消费；交易单号 4200001001", "汉堡");
        type(BusinessKind::Income, gift, "2024-01-05 09:00:00", "500", "张三", "转账；交易单号 1000050001", "红包");
        // The withdrawal is typed as a deposit from the wallet (finaId2) into the card (finaId),
        // which is what the import writes for it.
        SpeciBusiEntry deposit(typed.book.dm());
        QVERIFY(deposit.OpenNew(SpecialKind::Deposit));
        deposit.finaId = typed.card;
        deposit.finaId2 = typed.wallet;
        deposit.amount = m("300");
        deposit.busiDate = QDateTime(QDate(2024, 1, 8), QTime(8, 0));
        deposit.memo = QStringLiteral("零钱提现；交易单号 1000050004");
        QCOMPARE(deposit.Post(), SpeciBusiEntry::Field::None);

        QCOMPARE(tables(imported), tables(typed));
    }
};

// Creates the application object and runs every private slot. The moc include is needed because
// the class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestImportTrust)
#include "tst_importtrust.moc"
