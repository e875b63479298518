/*
 * Exercises the bill import pipeline end to end: BillText parses single amounts and times,
 * BillReaders::ReadFile turns a file into a BillRead, ImportPlan::Build matches that read against
 * a book under some ImportChoices, and BillImport::Write commits the plan, with List and Undo
 * working on what was written. A BillRead carries the good rows, the refused rows with their file
 * line and reason, and either an error or a request for more input: a day order or a bank
 * template. ImportPlan::Build only reads the book, so tests call it repeatedly and compare plans
 * before and after a Write. The ImportBook fixture supplies a book with wallet, card and savings
 * accounts, default choices, and checks on balances and balance chains.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "core/data/DbError.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/import/BillImport.h"
#include "core/import/BillReaders.h"
#include "core/import/BillText.h"
#include "core/ledger/Accounts.h"
#include "ImportBook.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;

namespace {

// Builds the absolute path of a file under the import fixtures directory; the name is taken as
// Latin-1, so fixture names must be plain ASCII.
QString fixture(const char *name)
{
    // The directory macro is joined to the literal at compile time, so it must expand to a string
    // literal.
    return QStringLiteral(LUMENO_TEST_DATA_DIR "/core/import/data/") + QString::fromLatin1(name);
}

using lumeno::test::ImportBook;
using lumeno::test::m;
using Book = ImportBook;

// Finds a planned row by the file line it came from, by linear search. It returns the first match
// or null, and the pointer is only valid while the plan it points into lives. Callers that
// dereference it directly depend on that line being in the plan.
const PlannedRow *rowAt(const ImportPlan &plan, int line)
{
    for (const PlannedRow &p : plan.rows())
        if (p.row.line == line)
            return &p;
    return nullptr;
}

} // namespace

// Each private slot runs as one Qt Test case; a slot with the _data suffix feeds its rows to the
// slot of the same name.
class TestBillImport : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs raw bill text with the short form of the parsed Money. Trailing zeros drop
    // out in that form, so "¥1,234.00" is expected as "1234".
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount"); // empty: refused
        QTest::newRow("yuan sign and grouping") << "¥1,234.00"
                                                << "1234";
        QTest::newRow("full-width yuan sign") << "￥-3.5"
                                              << "-3.5";
        // Accounting notation: parentheses mark a negative amount.
        QTest::newRow("in parentheses") << "(12.00)"
                                        << "-12";
        // A trailing minus, as some bank exports write it, also makes the amount negative.
        QTest::newRow("minus behind") << "12.00-"
                                      << "-12";
        QTest::newRow("plus in front") << "+8"
                                       << "8";
        QTest::newRow("bank grouping") << "-1,000.00"
                                       << "-1000";
        // Grouping commas have to fall every three digits; "1,23.00" has two digits after the
        // comma and is refused, not read as 123.
        QTest::newRow("misplaced grouping") << "1,23.00"
                                            << "";
        QTest::newRow("letters") << "¥abc"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
    }
    // nullopt is mapped to an empty string, so a single comparison checks both accepted and
    // refused texts.
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, amount);
        const std::optional<Money> got = BillText::parseAmount(text);
        QCOMPARE(got ? got->toShortString() : QString(), amount);
    }

    // The order column carries a DayOrder cast to int. Rows that pass 0 have text whose form alone
    // settles the order.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("bill time") << "2024-01-03 12:30:15" << 0 << "2024-01-03 12:30:15";
        QTest::newRow("slashes, no seconds") << "2024/1/3 8:05" << 0 << "2024-01-03 08:05:00";
        QTest::newRow("day only") << "2024-01-03" << 0 << "2024-01-03 00:00:00";
        QTest::newRow("compact") << "20240103" << 0 << "2024-01-03 00:00:00";
        QTest::newRow("chinese") << "2024年1月3日" << 0 << "2024-01-03 00:00:00";
        // "01/02/2024" reads either way, so the requested order decides it: month first gives 2
        // January, day first gives 1 February.
        QTest::newRow("month first") << "01/02/2024" << int(DayOrder::MonthFirst) << "2024-01-02 00:00:00";
        QTest::newRow("day first") << "01/02/2024" << int(DayOrder::DayFirst) << "2024-02-01 00:00:00";
        // A two-digit year after an apostrophe is expected to read as 2024.
        QTest::newRow("two-digit year") << "1/2'24" << int(DayOrder::MonthFirst) << "2024-01-02 00:00:00";
        // 13 cannot be a month, so this date reads as 13 February without any order being given.
        QTest::newRow("only one way round") << "13/02/2024" << 0 << "2024-02-13 00:00:00";
        // An impossible calendar day is refused; it is not rolled over into March.
        QTest::newRow("impossible day") << "2024-02-30 10:00:00" << 0 << "";
        QTest::newRow("impossible time") << "2024-02-03 25:00:00" << 0 << "";
        QTest::newRow("words") << "yesterday" << 0 << "";
    }
    // The output is formatted with seconds, so texts without a time or without seconds must come
    // back with zeros in those fields.
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QString, expected);
        const std::optional<QDateTime> got = BillText::parseDateTime(text, DayOrder(order));
        QCOMPARE(got ? got->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), expected);
    }

    // The fixtures carry the formats' quirks: a byte-order mark, "¥", "/" for empty,
    // tabs after numbers, quoted commas and quotes; GB18030, padded columns and a
    // trailing comma; a row with an impossible date and one with a broken amount.
    void wechatBill()
    {
        // The parser is picked from the file's content; the source tag names which one was chosen.
        const BillRead r = BillReaders::ReadFile(fixture("wechat.csv"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.source, QStringLiteral("wechat"));
        QCOMPARE(r.rows.size(), qsizetype(8));
        // rowCount counts good and refused rows together: 8 rows plus 2 bad ones gives 10.
        QCOMPARE(r.rowCount(), 10);
        const BillRow &kfc = r.rows.first();
        QCOMPARE(kfc.line, 16);
        // A quoted field keeps its commas, and doubled quotes inside it come back as single
        // quotes.
        QCOMPARE(kfc.item, QStringLiteral("汉堡,可乐 \"大份\""));
        QCOMPARE(kfc.amount, m("35.5"));
        QCOMPARE(kfc.flow, BillFlow::Expense);
        QCOMPARE(kfc.externalId, QStringLiteral("4200001001"));
        QCOMPARE(kfc.orderRef, QStringLiteral("KFC0001"));
        // The "/" a WeChat bill writes for an empty cell is read as an empty string.
        QCOMPARE(kfc.remark, QString());
        QCOMPARE(kfc.time, QDateTime(QDate(2024, 1, 3), QTime(12, 30, 15)));
        QCOMPARE(r.rows[1].amount, m("5000"));
        QCOMPARE(r.rows[1].method, QString());
        QCOMPARE(r.rows[1].remark, QStringLiteral("生日红包"));
        // A row that is neither income nor expense gets the neutral flow.
        QCOMPARE(r.rows[3].flow, BillFlow::Neutral);
        QCOMPARE(r.bad.size(), qsizetype(2));
        QCOMPARE(r.bad[0].line, 23);
        // The refusal reason quotes the offending cell, so the user can see what was wrong.
        QVERIFY(r.bad[0].reason.contains(QStringLiteral("2024-02-30")));
        QCOMPARE(r.bad[1].line, 24);
        QVERIFY(r.bad[1].reason.contains(QStringLiteral("¥abc")));
    }

    void alipayBill()
    {
        // Per the comment above wechatBill, this fixture is GB18030 with padded columns. The test
        // expects every cell trimmed and no row refused.
        const BillRead r = BillReaders::ReadFile(fixture("alipay.csv"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.source, QStringLiteral("alipay"));
        QCOMPARE(r.rows.size(), qsizetype(6));
        QVERIFY(r.bad.isEmpty());
        QCOMPARE(r.rows[0].counterparty, QStringLiteral("海底捞"));
        QCOMPARE(r.rows[0].method, QStringLiteral("花呗"));
        QCOMPARE(r.rows[0].externalId, QStringLiteral("2024030122001001"));
        QCOMPARE(r.rows[0].item, QStringLiteral("火锅聚餐"));
        QCOMPARE(r.rows[2].flow, BillFlow::Neutral);
        QCOMPARE(r.rows[5].amount, m("1234"));
        // txType keeps the bill's own transaction type text unchanged.
        QCOMPARE(r.rows[5].txType, QStringLiteral("交通出行"));
    }

    // The same bill as a workbook: shared strings, a number for an amount and a day
    // number for a time; the rows keep the sheet's row numbers.
    void wechatWorkbook()
    {
        // The workbook is recognised as a WeChat bill from its cells, as the CSV is.
        const BillRead r = BillReaders::ReadFile(fixture("wechat.xlsx"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.source, QStringLiteral("wechat"));
        QCOMPARE(r.rows.size(), qsizetype(3));
        QCOMPARE(r.rows[0].line, 5);
        QCOMPARE(r.rows[0].item, QStringLiteral("豆浆, 油条"));
        QCOMPARE(r.rows[0].amount, m("8.5"));
        QCOMPARE(r.rows[0].externalId, QStringLiteral("4200002001"));
        // The time comes from a day number in the sheet and has to turn into a full date and time.
        QCOMPARE(r.rows[1].time, QDateTime(QDate(2024, 4, 1), QTime(18, 0)));
        QCOMPARE(r.rows[1].amount, m("200"));
        QCOMPARE(r.rows[1].flow, BillFlow::Income);
        QCOMPARE(r.rows[2].item, QStringLiteral("\"沙丘\" 两张"));
        // a workbook cut short is refused with a reason
        const QByteArray bytes = test::readAll(fixture("wechat.xlsx"));
        // The first half of a valid workbook's bytes is written to a temporary file, so ReadFile
        // meets a damaged archive and must refuse it with a reason that says the file is damaged
        // or incomplete.
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("cut.xlsx")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 2));
        f.close();
        const BillRead cut = BillReaders::ReadFile(f.fileName());
        QVERIFY(!cut.ok());
        QVERIFY2(cut.error.contains(QStringLiteral("损坏")) || cut.error.contains(QStringLiteral("不完整")),
                 qPrintable(cut.error));
    }

    // Older Alipay exports name their columns differently; the header is read by name.
    void alipayOlderColumns()
    {
        // An older layout: column names padded with spaces, a trailing comma on each line, and
        // dashed rules and a record count around the table. Only the one data line may turn into a
        // row.
        const QString text = QStringLiteral(
            "支付宝交易记录明细查询\n"
            "---------------------------------交易记录明细列表------------------------------------\n"
            "交易号                  ,商家订单号               ,交易创建时间              ,类型              ,"
            "交易对方            ,商品名称                ,金额（元）   ,收/支     ,交易状态    ,备注                  "
            ",\n"
            "2023001               ,M01          ,2023-05-01 10:00:00     ,即时到账交易      ,书店            ,"
            "小说                ,45.00        ,支出      ,交易成功    ,                      ,\n"
            "------------------------------------------------------------------------------------\n"
            "共1笔记录\n");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        // Columns are located by their header names, so the changed column order still fills each
        // field correctly.
        const BillRead r = BillReaders::ReadFile(path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows.size(), qsizetype(1));
        QCOMPARE(r.rows[0].externalId, QStringLiteral("2023001"));
        QCOMPARE(r.rows[0].counterparty, QStringLiteral("书店"));
        QCOMPARE(r.rows[0].amount, m("45"));
        QCOMPARE(r.rows[0].time, QDateTime(QDate(2023, 5, 1), QTime(10, 0)));
    }

    // Each case gives bytes the reader must refuse and a piece of text its error must contain:
    // empty, not recognised, encoding, OFX, or an unclosed quote.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // a part of the reason
        QTest::newRow("empty") << QByteArray() << "空";
        QTest::newRow("no bill") << QByteArray("name,age\nAnn,3\n") << "无法识别";
        // These bytes form no valid text in the encodings a bill uses, so the refusal names the
        // encoding.
        QTest::newRow("wrong encoding") << QByteArray("\x81\x30\xff\xff\xc3\x28\x81", 7) << "编码";
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\x03garbage\x00", 12) << "编码";
        QByteArray ofx = test::readAll(fixture("statement.ofx"));
        // The statement cut just before its transaction list is still known as OFX, and the error
        // names that format.
        QTest::newRow("damaged statement") << ofx.left(ofx.indexOf("<BANKTRANLIST>")) << "OFX";
        QByteArray wechat = test::readAll(fixture("wechat.csv"));
        // The cut falls 8 bytes after the opening quote: the quote (1 byte), 汉 and 堡 (3 bytes each
        // in UTF-8) and the comma inside the quotes (1). The file ends inside a quoted field.
        QTest::newRow("cut off in a quote") << wechat.left(wechat.indexOf("\"汉堡") + 8) << "引号没有结束";
    }
    // Every case is written as bill.csv, so the OFX case shows that the format is found from the
    // content and not from the name.
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const BillRead r = BillReaders::ReadFile(path);
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
    }

    // A bill cut off in the middle of a row: the rows before it come through, the cut
    // one is marked with its line.
    void truncatedBill()
    {
        // The fixture is cut in the middle of a row, after two complete transactions.
        const QByteArray wechat = test::readAll(fixture("wechat.csv"));
        const QByteArray start = QStringLiteral("2024-01-06 18:20:00,商户消费,美").toUtf8();
        // 美 is three bytes in UTF-8; dropping the last one leaves half a character at the end of
        // the file.
        const qsizetype cut = wechat.indexOf(start) + start.size() - 1; // in the middle of a character
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wechat.left(cut));
        f.close();
        const BillRead r = BillReaders::ReadFile(path);
        // A cut bill still reads; only the partial row is refused, and rows before it are kept.
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows.size(), qsizetype(2));
        QCOMPARE(r.bad.size(), qsizetype(1));
        QCOMPARE(r.bad[0].line, 18);
    }

    // QIF: the day–month order is asked for when no date tells it; account lists and the
    // other sections are passed over; "[账户]" moves money between accounts.
    void qifStatement()
    {
        // The first read cannot settle month and day from the file's dates, so it fails with
        // needsDayOrder and the caller reads again with an order.
        const BillRead open = BillReaders::ReadFile(fixture("bank.qif"));
        QVERIFY(!open.ok());
        QVERIFY(open.needsDayOrder);
        const BillRead r = BillReaders::ReadFile(fixture("bank.qif"), DayOrder::MonthFirst);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.source, QStringLiteral("qif"));
        // The account-list section and the other non-transaction sections give no rows; three
        // transactions remain.
        QCOMPARE(r.rows.size(), qsizetype(3));
        QCOMPARE(r.rows[0].line, 8);
        QCOMPARE(r.rows[0].time.date(), QDate(2024, 1, 2));
        QCOMPARE(r.rows[0].amount, m("1234.5"));
        QCOMPARE(r.rows[0].flow, BillFlow::Expense);
        QCOMPARE(r.rows[0].counterparty, QStringLiteral("物业公司"));
        QCOMPARE(r.rows[0].item, QStringLiteral("一季度物业费"));
        QCOMPARE(r.rows[1].flow, BillFlow::Income);
        QCOMPARE(r.rows[2].time.date(), QDate(2024, 1, 6));
        QCOMPARE(r.rows[2].flow, BillFlow::Neutral);
        // The bracketed category of a QIF transfer is kept as the counterparty, which lets it be
        // mapped to an account.
        QCOMPARE(r.rows[2].counterparty, QStringLiteral("[交通银行信用卡]"));
        QCOMPARE(r.bad.size(), qsizetype(2));
        QCOMPARE(r.bad[0].line, 26);
        QCOMPARE(r.bad[1].line, 30);
        QVERIFY(r.bad[1].reason.contains(QStringLiteral("没有结束")));
        const BillRead dayFirst = BillReaders::ReadFile(fixture("bank.qif"), DayOrder::DayFirst);
        // The same file read day first moves the first row from 2 January to 1 February, so the
        // order really reaches each date.
        QCOMPARE(dayFirst.rows[0].time.date(), QDate(2024, 2, 1));

        // the transfer goes to the account the bracketed name is mapped to
        Book b;
        // A debt account with an opening balance of -800 becomes the transfer's target; Save
        // returns the new account's id.
        const int credit = Accounts::Save(
            b.book.dm(), {0, AccountType::Debt, QStringLiteral("交行信用卡"), m("-800"), QString()}, Money());
        ImportChoices c = b.choices();
        c.defaultAccount = b.card;
        // Mapping the bracketed name to the account is what turns the neutral row into a transfer
        // from the default account into that account.
        c.methodAccounts.insert(QStringLiteral("[交通银行信用卡]"), credit);
        const ImportPlan plan = ImportPlan::Build(b.book.db(), r, c);
        QCOMPARE(plan.rows()[2].shape, EntryShape::Transfer);
        QCOMPARE(plan.rows()[2].finaId, b.card);
        QCOMPARE(plan.rows()[2].toFinaId, credit);
        QCOMPARE(BillImport::Write(b.book.dm(), plan, fixture("bank.qif")), 3);
        // The debt account went from -800 to -300, so 500 came in through the transfer.
        QCOMPARE(b.balance(credit), m("-300"));
        QCOMPARE(b.balance(b.card), m("26265.5"));
        QVERIFY(b.chainsHold());
        // the same file again: the rows and the transfer, which carry no numbers, are in the book
        const ImportPlan again = ImportPlan::Build(b.book.db(), r, c);
        QCOMPARE(again.toWrite(), 0);
        QCOMPARE(again.rows()[2].state, RowState::PossibleDuplicate);
    }

    // OFX 1.x through libofx; the FITID makes a second import of the statement a duplicate.
    void ofxStatement()
    {
        // OFX goes through libofx; the source tag is "ofx:" followed by the statement's account
        // number.
        const BillRead r = BillReaders::ReadFile(fixture("statement.ofx"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(r.source.startsWith(QStringLiteral("ofx:")) && r.source.endsWith(QStringLiteral("6225880012345678")));
        QCOMPARE(r.rows.size(), qsizetype(3));
        QCOMPARE(r.rows[0].amount, m("128.4"));
        QCOMPARE(r.rows[0].flow, BillFlow::Expense);
        QCOMPARE(r.rows[0].counterparty, QStringLiteral("Grocery Mart"));
        QCOMPARE(r.rows[0].item, QStringLiteral("Weekly shopping"));
        QCOMPARE(r.rows[0].externalId, QStringLiteral("T20240103001"));
        QCOMPARE(r.rows[0].time.date(), QDate(2024, 1, 3));
        QCOMPARE(r.rows[1].flow, BillFlow::Income);
        QCOMPARE(r.rows[1].amount, m("9500"));
        // For this row the remark carries the OFX check number.
        QCOMPARE(r.rows[2].remark, QStringLiteral("1042"));

        Book b;
        ImportChoices c = b.choices();
        c.defaultAccount = b.card;
        QCOMPARE(BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), r, c), fixture("statement.ofx")), 3);
        QCOMPARE(b.balance(b.card), m("29071.6"));
        // The second plan finds every transaction by its FITID, so nothing is left to write.
        QCOMPARE(ImportPlan::Build(b.book.db(), BillReaders::ReadFile(fixture("statement.ofx")), c).toWrite(), 0);
    }

    // A bank's CSV (here in GB18030 with comment lines above the header) needs a
    // template; once saved it is found again by the header, and a second import of the
    // same statement finds every row in the book already.
    void bankStatementWithTemplate()
    {
        // A bank CSV with an unknown header cannot be read yet; the result returns the header
        // cells and a key so that a template can be built and saved.
        const BillRead open = BillReaders::ReadFile(fixture("cmb.csv"));
        QVERIFY(!open.ok());
        QVERIFY(open.needsTemplate);
        QCOMPARE(open.header,
                 (QStringList{QStringLiteral("记账日期"), QStringLiteral("货币"), QStringLiteral("交易金额"),
                              QStringLiteral("联机余额"), QStringLiteral("交易摘要"), QStringLiteral("对手信息"),
                              QStringLiteral("客户摘要")}));
        Book b;
        BankTemplate t;
        t.name = QStringLiteral("招商银行借记卡");
        t.headerKey = open.headerKey;
        // Template columns are indexes into the header above: 0 is the booking date, 2 the amount,
        // 3 the balance, 4 the summary used as memo and 5 the counterparty information. The
        // currency and the customer-summary columns are left unmapped.
        t.columns[BankTemplate::Date] = 0;
        t.columns[BankTemplate::Amount] = 2;
        t.columns[BankTemplate::Balance] = 3;
        t.columns[BankTemplate::Memo] = 4;
        t.columns[BankTemplate::Counterparty] = 5;
        // Save stores the template in the book; Templates and Matching then find it again through
        // the same header key.
        BankStatement::Save(b.book.db(), t);
        QCOMPARE(BankStatement::Templates(b.book.db()).size(), qsizetype(1));
        QVERIFY(BankStatement::Matching(b.book.db(), open.headerKey));

        // Templates are passed to ReadFile by the caller, and the read takes the matching
        // template's name as its format.
        const BillRead r
            = BillReaders::ReadFile(fixture("cmb.csv"), DayOrder::Unknown, BankStatement::Templates(b.book.db()));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.format, QStringLiteral("招商银行借记卡"));
        QCOMPARE(r.rows.size(), qsizetype(5));
        QCOMPARE(r.rows[0].line, 8);
        QCOMPARE(r.rows[0].amount, m("1000"));
        // One signed amount column is mapped: the sign sets the flow and the amount is kept
        // positive.
        QCOMPARE(r.rows[0].flow, BillFlow::Expense);
        QCOMPARE(r.rows[0].counterparty, QStringLiteral("张三 6222***1111"));
        QCOMPARE(r.rows[0].item, QStringLiteral("转账汇款"));
        QCOMPARE(r.rows[1].flow, BillFlow::Income);
        QCOMPARE(r.rows[1].amount, m("12000"));
        QCOMPARE(r.rows[3].amount, m("20"));
        QCOMPARE(r.rows[3].flow, BillFlow::Expense);
        QCOMPARE(r.rows[4].amount, m("12"));
        QCOMPARE(r.rows[4].flow, BillFlow::Expense);
        QCOMPARE(r.bad.size(), qsizetype(1));
        // One row of the statement cannot be read and is reported with its line rather than
        // stopping the read.
        QCOMPARE(r.bad[0].line, 12);

        ImportChoices c = b.choices();
        c.defaultAccount = b.card;
        QCOMPARE(BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), r, c), fixture("cmb.csv")), 5);
        QCOMPARE(b.balance(b.card), m("30909.2"));
        const ImportPlan again = ImportPlan::Build(b.book.db(), r, c);
        QCOMPARE(again.toWrite(), 0);
        // No external-id column is mapped, so the second import can only match by day and amount;
        // every row is a possible duplicate and none is written.
        for (const PlannedRow &p : again.rows())
            QCOMPARE(p.state, RowState::PossibleDuplicate);
    }

    // A tab-separated statement with a debit and a credit column, dates day first.
    void tabSeparatedDebitCredit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank.tsv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Tab-separated data with separate debit and credit columns; the third row has "x" as its
        // debit.
        f.write(QStringLiteral("交易日期\t支出\t收入\t余额\t对方户名\t流水号\n"
                               "03/02/2024\t25.00\t\t975.00\t面馆\tA001\n"
                               "04/02/2024\t\t1,000.00\t1,975.00\t公司\tA002\n"
                               "05/02/2024\tx\t\t1,975.00\t书店\tA003\n")
                    .toUtf8());
        f.close();
        const BillRead open = BillReaders::ReadFile(path);
        QVERIFY(open.needsTemplate);
        BankTemplate t;
        t.name = QStringLiteral("某银行");
        t.headerKey = open.headerKey;
        t.columns[BankTemplate::Date] = 0;
        // With debit and credit mapped instead of one amount, the column that is filled sets the
        // flow; the balance column (3) stays unmapped.
        t.columns[BankTemplate::Debit] = 1;
        t.columns[BankTemplate::Credit] = 2;
        t.columns[BankTemplate::Counterparty] = 4;
        t.columns[BankTemplate::ExternalId] = 5;
        // The day order is stored in the template, so "03/02/2024" reads as 3 February even though
        // the call passes DayOrder::Unknown.
        t.dayOrder = DayOrder::DayFirst;
        const BillRead r = BillReaders::ReadFile(path, DayOrder::Unknown, {t});
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows.size(), qsizetype(2));
        QCOMPARE(r.rows[0].time.date(), QDate(2024, 2, 3));
        QCOMPARE(r.rows[0].flow, BillFlow::Expense);
        QCOMPARE(r.rows[0].amount, m("25"));
        QCOMPARE(r.rows[1].flow, BillFlow::Income);
        QCOMPARE(r.rows[1].amount, m("1000"));
        QCOMPARE(r.rows[1].externalId, QStringLiteral("A002"));
        QCOMPARE(r.bad.size(), qsizetype(1));
        QCOMPARE(r.bad[0].line, 4);
        QVERIFY(r.bad[0].reason.contains(QStringLiteral("x")));
    }

    // A file far larger than any bill is refused before it is read.
    void hugeFileIsRefused()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("huge.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize grows the file to one byte over the limit without writing content; the size alone
        // must be enough for a refusal before any parsing.
        QVERIFY(f.resize(BillReaders::MaxFileSize + 1));
        f.close();
        const BillRead r = BillReaders::ReadFile(f.fileName());
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(QStringLiteral("太大")), qPrintable(r.error));
    }

    void wechatImport()
    {
        Book b;
        const BillRead read = BillReaders::ReadFile(fixture("wechat.csv"));
        // Default choices map known payment methods to the fixture's accounts and leave unmapped
        // ones on the default account.
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, b.choices());
        // The plan lists every payment method text that appears in the bill, so the user can map
        // each one.
        QVERIFY(plan.methods().contains(QStringLiteral("招商银行(1234)")));
        // 零钱提现: from the wallet to the card; 零钱通转出: from 零钱通 to the wallet
        const PlannedRow *withdrawal = rowAt(plan, 19);
        QCOMPARE(withdrawal->shape, EntryShape::Transfer);
        QCOMPARE(withdrawal->finaId, b.wallet);
        QCOMPARE(withdrawal->toFinaId, b.card);
        QCOMPARE(rowAt(plan, 25)->shape, EntryShape::Transfer);
        QCOMPARE(rowAt(plan, 25)->finaId, b.savings);
        QCOMPARE(rowAt(plan, 25)->toFinaId, b.wallet);
        // fully refunded: skipped with its status
        QCOMPARE(rowAt(plan, 20)->state, RowState::Skipped);
        QCOMPARE(rowAt(plan, 20)->reason, QStringLiteral("已全额退款"));
        // the refund of the takeaway goes back on the takeaway's category
        QCOMPARE(rowAt(plan, 21)->shape, EntryShape::Refund);
        QCOMPARE(rowAt(plan, 17)->finaId, b.wallet); // no method: the default account
        // Of the 8 readable rows, 1 is skipped, leaving 7 to write.
        QCOMPARE(plan.toWrite(), 7);

        const int written = BillImport::Write(b.book.dm(), plan, fixture("wechat.csv"));
        QCOMPARE(written, 7);
        // The summary counts all 10 rows read: 7 imported, 0 duplicates, and 3 skipped, which are
        // the refunded row and the two refused rows.
        QCOMPARE(plan.summary(written), QStringLiteral("读取 10 行：导入 7，重复 0，跳过 3"));
        // Skipped rows and refused rows come together in line order, each with its reason.
        QCOMPARE(plan.skippedLines(), (QStringList{QStringLiteral("第 20 行：已全额退款"),
                                                   QStringLiteral("第 23 行：日期无法识别：2024-02-30 10:00:00"),
                                                   QStringLiteral("第 24 行：金额无法识别：¥abc")}));
        // wallet: 1000 - 35.5 + 5000 - 300 - 16.5 + 200; card: 20000 - 48 + 300 + 50; savings: 500 - 200
        QCOMPARE(b.balance(b.wallet), m("5848"));
        // The card balance includes the +50 refund, booked as a negative expense line.
        QCOMPARE(b.balance(b.card), m("20302"));
        QCOMPARE(b.balance(b.savings), m("300"));
        QVERIFY(b.chainsHold());
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from dFinaInfo where IsUpdate=1")).toInt(), 3);

        // what the entry looks like: 项目 the counterparty, 摘要 the item, the memo the rest
        QSqlQuery kfc = sql::exec(b.book.db(),
                                  QStringLiteral("select a.BatchName, a.MyMemo, d.MyMemo, d.OccurBal, a.FinaItemType, "
                                                 "c.FinaItemName, c.FinaItemType from tFinaBatch a join tFinaDetail d "
                                                 "on d.BatchNo=a.BatchNo join dFinaItemInfo c on c.FinaItemID="
                                                 "d.FinaItemID where a.BatchName='肯德基'"));
        QVERIFY(kfc.next());
        QCOMPARE(kfc.value(1).toString(), QStringLiteral("商户消费；交易单号 4200001001"));
        QCOMPARE(kfc.value(2).toString(), QStringLiteral("汉堡,可乐 \"大份\""));
        QCOMPARE(Money::fromVariant(kfc.value(3)), m("35.5"));
        QCOMPARE(kfc.value(4).toInt(), stored(BusinessKind::Expense));
        // A row without a category lands on the placeholder category, which Write creates if
        // needed.
        QCOMPARE(kfc.value(5).toString(), ImportPlan::uncategorisedName());
        QCOMPARE(kfc.value(6).toInt(), 2);
        // "待分类" exists once per kind
        QCOMPARE(
            b.book.scalar(QStringLiteral("select count(*) from dFinaItemInfo where FinaItemName='待分类'")).toInt(), 2);
        // the refund: a negative line on an expense
        QCOMPARE(Money::fromVariant(b.book.scalar(
                     QStringLiteral("select d.OccurBal from tFinaDetail d join tFinaBatch a on a.BatchNo=d.BatchNo "
                                    "where a.MyMemo like '%4200001006%'"))),
                 m("-50"));
        // the transfers are deposits between the two accounts
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tSpeciBusi")).toInt(), 2);
        // Write remembers the method-to-account mappings and the default account, so the next
        // import starts from them.
        QCOMPARE(ImportPlan::RememberedMethods(b.book.db()).size(), 3);
        QCOMPARE(ImportPlan::RememberedDefault(b.book.db()), b.wallet);
        // Each Write that writes entries records one import, with a count of its entries.
        QCOMPARE(BillImport::List(b.book.db()).size(), qsizetype(1));
        QCOMPARE(BillImport::List(b.book.db()).first().entries, 7);
    }

    void reimportImportsNothing()
    {
        Book b;
        for (const char *file : {"wechat.csv", "alipay.csv"}) {
            const BillRead read = BillReaders::ReadFile(fixture(file));
            // The first pass writes both bills into the same book.
            BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), read, b.choices()), fixture(file));
        }
        const QStringList before = b.balances();
        for (const char *file : {"wechat.csv", "alipay.csv"}) {
            const BillRead read = BillReaders::ReadFile(fixture(file));
            const ImportPlan again = ImportPlan::Build(b.book.db(), read, b.choices());
            QCOMPARE(again.toWrite(), 0);
            // Rows with transaction numbers are found again as outright duplicates, not as
            // possible ones, so the second pass writes nothing.
            QVERIFY(again.duplicates() > 0);
            for (const PlannedRow &p : again.rows())
                QVERIFY(p.state == RowState::Duplicate || p.state == RowState::Skipped);
            QCOMPARE(BillImport::Write(b.book.dm(), again, fixture(file)), 0);
        }
        QCOMPARE(b.balances(), before);
        // Writes of nothing add no import record; only the first pass's two remain.
        QCOMPARE(BillImport::List(b.book.db()).size(), qsizetype(2));
    }

    // Rows without a number are matched by day (±1), amount, account and counterparty.
    void possibleDuplicates_data()
    {
        // Each case seeds one existing expense, either typed by hand or imported from an earlier
        // one-row bill, and says whether a new 25 yuan row at 面馆 on 10 May is flagged as a
        // possible duplicate.
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("typedByHand"); // else imported before under the counterparty's name
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("possible");
        QTest::newRow("same day, by hand") << 0 << "25" << true << "随便写的" << true;
        QTest::newRow("a day later, by hand") << 1 << "25" << true << "午饭" << true;
        QTest::newRow("two days later") << 2 << "25" << true << "午饭" << false;
        QTest::newRow("other amount") << 0 << "26" << true << "午饭" << false;
        // An earlier import a day before with the same counterparty counts, since ±1 day is
        // allowed.
        QTest::newRow("imported, same counterparty") << -1 << "25" << false << "面馆" << true;
        // An earlier import with another counterparty does not count, though day and amount match.
        QTest::newRow("imported, other counterparty") << 0 << "25" << false << "书店" << false;
    }
    void possibleDuplicates()
    {
        QFETCH(int, dayOffset);
        QFETCH(QString, amount);
        QFETCH(bool, typedByHand);
        QFETCH(QString, name);
        QFETCH(bool, possible);
        Book b;
        const QDateTime day(QDate(2024, 5, 10), QTime(12, 0));
        // Builds a one-row bill with no external id, so matching falls back to day, amount,
        // account and counterparty.
        auto bill = [](const QString &counterparty, Money value, const QDateTime &when) {
            BillRead r;
            r.format = QStringLiteral("银行对账单");
            r.source = QStringLiteral("csv");
            BillRow row;
            row.line = 2;
            row.time = when;
            row.flow = BillFlow::Expense;
            row.amount = value;
            row.counterparty = counterparty;
            r.rows.append(row);
            return r;
        };
        // Entries typed by hand match whatever name they carry, while imported entries also need
        // the counterparty to match.
        if (typedByHand)
            b.typeEntry(BusinessKind::Expense, b.wallet, day.addDays(dayOffset), *Money::parse(amount), name);
        else
            BillImport::Write(
                b.book.dm(),
                ImportPlan::Build(b.book.db(), bill(name, *Money::parse(amount), day.addDays(dayOffset)), b.choices()),
                QStringLiteral("before.csv"));
        ImportChoices c = b.choices();
        ImportPlan plan = ImportPlan::Build(b.book.db(), bill(QStringLiteral("面馆"), m("25"), day), c);
        // A possible duplicate is left unchosen, and any other new row is chosen.
        QCOMPARE(plan.rows().first().state == RowState::PossibleDuplicate, possible);
        QCOMPARE(plan.rows().first().chosen, !possible);
        if (possible) {
            QCOMPARE(plan.summary(0), QStringLiteral("读取 1 行：导入 0，重复 1，跳过 0"));
            // The row's file line goes into tickedLines; a rebuild from the same read with that
            // line ticked chooses the row in spite of the match.
            c.tickedLines.insert(2); // the user ticks it: it is written after all
            plan = ImportPlan::Build(b.book.db(), plan.read(), c);
            QVERIFY(plan.rows().first().chosen);
        }
    }

    // A statement of several accounts lists each account's rows under its name, and a
    // transfer between two of them once under each: every row goes to its own account,
    // the transfer is written once whichever account comes first, the same file again
    // writes nothing, and the card's own statement without numbers finds the transfer and
    // the purchase in the book.
    void qifOfTwoAccounts_data()
    {
        QTest::addColumn<bool>("cardFirst");
        QTest::newRow("paying account listed first") << true;
        QTest::newRow("receiving account listed first") << false;
    }
    void qifOfTwoAccounts()
    {
        QFETCH(bool, cardFirst);
        // A leading account list between AutoSwitch options, which must give no rows.
        const QString list = QStringLiteral("!Option:AutoSwitch\n!Account\nN招行卡\nTBank\n^\nN交行信用卡\nTCCard\n^\n"
                                            "!Clear:AutoSwitch\n");
        const QString cardRows
            = QStringLiteral("!Account\nN招行卡\nTBank\n^\n!Type:Bank\nD2024-03-01\nT-120.00\nP超市\n^\n"
                             "D2024-03-05\nT-500.00\nP还信用卡\nL[交行信用卡]\n^\n");
        const QString creditRows
            = QStringLiteral("!Account\nN交行信用卡\nTCCard\n^\n!Type:CCard\nD2024-03-02\nT-80.00\nP加油站\n^\n"
                             "D2024-03-05\nT500.00\nP还款\nL[招行卡]\n^\n");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.qif"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Both orders of the two account sections are written, so the transfer is met first from
        // either side.
        f.write((list + (cardFirst ? cardRows + creditRows : creditRows + cardRows)).toUtf8());
        f.close();
        const BillRead read = BillReaders::ReadFile(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), qsizetype(4));
        QVERIFY(read.bad.isEmpty());

        Book b;
        const int credit = Accounts::Save(
            b.book.dm(), {0, AccountType::Debt, QStringLiteral("交行信用卡"), m("-800"), QString()}, Money());
        ImportChoices c = b.choices();
        c.defaultAccount = b.card;
        // Both bracketed names are mapped so that each section's rows go to their own account and
        // the transfer joins the two.
        c.methodAccounts.insert(QStringLiteral("[招行卡]"), b.card);
        c.methodAccounts.insert(QStringLiteral("[交行信用卡]"), credit);
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, c);
        // Four rows are read but the transfer appears once under each account, so 3 are written
        // and the second listing counts as a duplicate.
        QCOMPARE(plan.toWrite(), 3);
        QCOMPARE(plan.duplicates(), 1);
        QCOMPARE(BillImport::Write(b.book.dm(), plan, path), 3);
        // card: 20000 - 120 - 500; credit card: -800 - 80 + 500
        QCOMPARE(b.balance(b.card), m("19380"));
        QCOMPARE(b.balance(credit), m("-380"));
        // Exactly one transfer record exists whichever account came first.
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tSpeciBusi")).toInt(), 1);
        QVERIFY(b.chainsHold());

        const QStringList before = b.balances();
        const ImportPlan again = ImportPlan::Build(b.book.db(), BillReaders::ReadFile(path), c);
        QCOMPARE(again.toWrite(), 0);
        QCOMPARE(BillImport::Write(b.book.dm(), again, path), 0);
        QCOMPARE(b.balances(), before);

        // A statement of the card alone, with no numbers, names the transfer differently; the test
        // expects both rows to be found in the book by day and amount.
        BillRead statement;
        statement.format = QStringLiteral("招商银行借记卡");
        statement.source = QStringLiteral("csv");
        for (const auto &[line, day, amount, name] :
             {std::tuple{2, 1, "120", "超市"}, std::tuple{3, 5, "500", "交通银行信用卡还款"}}) {
            BillRow row;
            row.line = line;
            row.time = QDateTime(QDate(2024, 3, day), QTime(0, 0));
            row.amount = m(amount);
            row.counterparty = QString::fromUtf8(name);
            statement.rows.append(row);
        }
        const ImportPlan cardStatement = ImportPlan::Build(b.book.db(), statement, c);
        for (const PlannedRow &p : cardStatement.rows())
            QCOMPARE(p.state, RowState::PossibleDuplicate);
    }

    // One entry in the book answers for one row of a bill: of two equal rows on the same
    // day with one such entry typed by hand, one is a possible duplicate, the other new.
    void aBookEntryAnswersForOneRow()
    {
        Book b;
        // One hand-typed 25 yuan expense on 10 May.
        b.typeEntry(BusinessKind::Expense, b.wallet, QDateTime(QDate(2024, 5, 10), QTime(8, 0)), m("25"),
                    QStringLiteral("咖啡"));
        BillRead read;
        read.source = QStringLiteral("csv");
        for (int line : {2, 3}) {
            BillRow row;
            row.line = line;
            // Two identical rows at 10:00 and 11:00 on the same day; only the book entry can tell
            // them apart.
            row.time = QDateTime(QDate(2024, 5, 10), QTime(8 + line, 0));
            row.amount = m("25");
            row.counterparty = QStringLiteral("咖啡店");
            read.rows.append(row);
        }
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, b.choices());
        // The single book entry is used up by the first row, so the second is new.
        QCOMPARE(plan.toWrite(), 1);
        QCOMPARE(plan.duplicates(), 1);
        // a second import of both finds both
        QCOMPARE(BillImport::Write(b.book.dm(), plan, QStringLiteral("a.csv")), 1);
        // After the write the book holds two entries, the typed and the imported one, so both rows
        // find a match and nothing is written.
        QCOMPARE(ImportPlan::Build(b.book.db(), read, b.choices()).toWrite(), 0);
    }

    // A refund is a negative line on its expense's category only when that expense is in
    // the book or written with the same import, whatever the bill's row order; else it is
    // an income. The expense: 面馆, 88 yuan on 2024-03-01, order M1; the refund 20 yuan on
    // 2024-03-02. Every expense at 面馆 is filed under 午餐 by a rule.
    void refundsPairOnlyWithWrittenExpenses_data()
    {
        // Fields, in the order of the enum below: time, type, counterparty, item, income/expense,
        // amount, method, status, transaction id, merchant order, remark.
        const QString expense
            = QStringLiteral("2024-03-01 12:00:00,商户消费,面馆,牛肉面,支出,¥88.00,零钱,支付成功,E1,M1,/");
        const QString refund
            = QStringLiteral("2024-03-02 09:00:00,商户消费-退款,面馆,退款,收入,¥20.00,零钱,已退款,R1,M1,/");
        // Replaces one comma-separated field; splitting on commas works because these rows contain
        // no quoted commas.
        auto with = [](QString row, int field, const QString &value) {
            QStringList f = row.split(QLatin1Char(','));
            f[field] = value;
            return f.join(QLatin1Char(','));
        };
        enum { Time = 0, Amount = 5, Method = 6, Status = 7, Id = 8, Order = 9 };
        QTest::addColumn<QStringList>("earlier"); // a bill imported before
        QTest::addColumn<QStringList>("rows");    // the bill, from line 3
        QTest::addColumn<bool>("handTyped");      // 面馆, 88 yuan typed on the wallet on 2024-03-01
        QTest::addColumn<bool>("accountless");    // no default account: unmapped methods have none
        QTest::addColumn<int>("ticked");          // a possible duplicate the user ticks
        QTest::addColumn<bool>("incomePicked");   // an income category picked for the refund by hand
        QTest::addColumn<int>("refundLine");
        QTest::addColumn<QString>("outcome"); // "退款", "收入" or "跳过"
        QTest::addColumn<int>("toWrite");
        const QStringList none;
        QTest::newRow("expense listed first")
            << none << QStringList{expense, refund} << false << false << 0 << false << 4 << "退款" << 2;
        QTest::newRow("refund listed first")
            << none << QStringList{refund, expense} << false << false << 0 << false << 3 << "退款" << 2;
        // 花呗 has no mapping and there is no default account, so the expense cannot be written and
        // the refund falls back to income.
        QTest::newRow("expense has no account")
            << none << QStringList{with(expense, Method, QStringLiteral("花呗")), refund} << false << true << 0 << false
            << 4 << "收入" << 1;
        // The expense is skipped as fully refunded, and the refund is skipped with it: nothing is
        // written.
        QTest::newRow("expense refunded in full")
            << none << QStringList{refund, with(expense, Status, QStringLiteral("已全额退款"))} << false << false << 0
            << false << 3 << "跳过" << 0;
        // Without a transaction id the expense matches the hand-typed entry, becomes an unchosen
        // possible duplicate, and the refund has no written expense to pair with.
        QTest::newRow("expense a possible duplicate, left out")
            << none << QStringList{with(expense, Id, QStringLiteral("/")), refund} << true << false << 0 << false << 4
            << "收入" << 1;
        QTest::newRow("expense a possible duplicate, ticked")
            << none << QStringList{with(expense, Id, QStringLiteral("/")), refund} << true << false << 3 << false << 4
            << "退款" << 2;
        // The ticked expense is written in this import, so the refund pairs with it even though an
        // income category was picked for the refund's line.
        QTest::newRow("ticked after an income category was picked")
            << none << QStringList{with(expense, Id, QStringLiteral("/")), refund} << true << false << 3 << true << 4
            << "退款" << 2;
        QTest::newRow("expense imported before")
            << QStringList{expense} << QStringList{refund} << false << false << 0 << false << 3 << "退款" << 1;
        // The expense listed again is a duplicate of the one already in the book; the refund pairs
        // with the book's entry, and only the refund is written.
        QTest::newRow("expense imported before and listed again")
            << QStringList{expense} << QStringList{refund, expense} << false << false << 0 << false << 3 << "退款" << 1;
        QTest::newRow("by counterparty, refund listed first")
            << none << QStringList{with(refund, Order, QStringLiteral("/")), with(expense, Order, QStringLiteral("/"))}
            << false << false << 0 << false << 3 << "退款" << 2;
        // With no order numbers, pairing goes by counterparty, and an expense dated after the
        // refund does not count.
        QTest::newRow("the counterparty's only expense came after the refund")
            << none
            << QStringList{with(with(expense, Order, QStringLiteral("/")), Time, QStringLiteral("2024-03-05 12:00:00")),
                           with(refund, Order, QStringLiteral("/"))}
            << false << false << 0 << false << 4 << "收入" << 2;
        QTest::newRow("no expense anywhere")
            << none << QStringList{refund} << false << false << 0 << false << 3 << "收入" << 1;
    }
    void refundsPairOnlyWithWrittenExpenses()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, rows);
        QFETCH(bool, handTyped);
        QFETCH(bool, accountless);
        QFETCH(int, ticked);
        QFETCH(bool, incomePicked);
        QFETCH(int, refundLine);
        QFETCH(QString, outcome);
        QFETCH(int, toWrite);
        Book b;
        QTemporaryDir dir;
        // Writes a WeChat-shaped CSV and reads it back; if the file cannot be opened it returns an
        // empty read, which then fails the ok check below.
        auto bill = [&dir](const QString &name, const QStringList &lines) {
            const QString path = dir.filePath(name);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return BillRead();
            f.write(QStringLiteral("----------------------微信支付账单明细列表--------------------\n"
                                   "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,"
                                   "备注\n%1\n")
                        .arg(lines.join(QLatin1Char('\n')))
                        .toUtf8());
            f.close();
            return BillReaders::ReadFile(path);
        };
        const int lunch = b.category(QStringLiteral("午餐"));
        ImportChoices c = b.choices();
        // A new counterparty rule files every 面馆 expense under 午餐, so a paired refund can be seen
        // by its category.
        c.newRules.append({CategoryRule::Counterparty, QStringLiteral("面馆"), BusinessKind::Expense, lunch});
        // The earlier bill is written with the same choices, and all of its rows are expected to
        // be written.
        if (!earlier.isEmpty())
            QCOMPARE(BillImport::Write(b.book.dm(),
                                       ImportPlan::Build(b.book.db(), bill(QStringLiteral("earlier.csv"), earlier), c),
                                       QStringLiteral("earlier.csv")),
                     int(earlier.size()));
        if (handTyped)
            b.typeEntry(BusinessKind::Expense, b.wallet, QDateTime(QDate(2024, 3, 1), QTime(18, 0)), m("88"),
                        QStringLiteral("面馆"));
        if (accountless)
            c.defaultAccount = 0;
        if (ticked != 0)
            c.tickedLines.insert(ticked);
        if (incomePicked)
            c.categoryByLine.insert(refundLine, b.category(QStringLiteral("奖金")));
        const BillRead read = bill(QStringLiteral("bill.csv"), rows);
        QVERIFY2(read.ok() && read.bad.isEmpty(), qPrintable(read.error));
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, c);
        const PlannedRow *r = rowAt(plan, refundLine);
        QVERIFY(r);
        // Turns the planned row into one of the three expected labels; "?" makes any other shape
        // fail the comparison.
        const QString got = r->state == RowState::Skipped    ? QStringLiteral("跳过")
                            : r->shape == EntryShape::Refund ? QStringLiteral("退款")
                            : r->shape == EntryShape::Income ? QStringLiteral("收入")
                                                             : QStringLiteral("?");
        QCOMPARE(got, outcome);
        QCOMPARE(plan.toWrite(), toWrite);
        // A refund lands on the expense's category; an income must not reuse it.
        if (outcome == QStringLiteral("退款"))
            QCOMPARE(r->categoryId, lunch);
        else if (outcome == QStringLiteral("收入"))
            QVERIFY(r->categoryId != lunch);

        // written: the refund is an expense batch with a negative line, or an income
        QCOMPARE(BillImport::Write(b.book.dm(), plan, QStringLiteral("bill.csv")), toWrite);
        // The refund's entry is found by its transaction number in the batch memo.
        QSqlQuery q = sql::exec(b.book.db(),
                                QStringLiteral("select a.FinaItemType, d.OccurBal, d.FinaItemID from tFinaBatch a "
                                               "join tFinaDetail d on d.BatchNo=a.BatchNo where a.MyMemo like ?"),
                                {QStringLiteral("%交易单号 R1%")});
        if (outcome == QStringLiteral("跳过")) {
            QVERIFY(!q.next());
        } else {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(),
                     stored(outcome == QStringLiteral("退款") ? BusinessKind::Expense : BusinessKind::Income));
            // As a refund the line is -20 on an expense batch; as an income it is +20.
            QCOMPARE(Money::fromVariant(q.value(1)), outcome == QStringLiteral("退款") ? m("-20") : m("20"));
        }
        QVERIFY(b.chainsHold());
    }

    // A category the user chose is kept as a rule; without a rule the category used most
    // with the same counterparty is proposed; else "待分类".
    void categoriesLearned()
    {
        Book b;
        const int dining = b.category(QStringLiteral("午餐"));
        const int fruit = b.category(QStringLiteral("水果零食"));
        QVERIFY(dining != 0 && fruit != 0);
        // typed by hand three times under 午餐: the most used for 肯德基
        for (int i = 0; i < 3; ++i)
            b.typeEntry(BusinessKind::Expense, b.card, QDateTime(QDate(2023, 1, 1 + i), QTime(12, 0)), m("30"),
                        QStringLiteral("肯德基"));
        const BillRead read = BillReaders::ReadFile(fixture("wechat.csv"));
        ImportChoices c = b.choices();
        ImportPlan plan = ImportPlan::Build(b.book.db(), read, c);
        // With no rule, the category used most often with the same counterparty is proposed, and
        // the source is marked "常用".
        QCOMPARE(rowAt(plan, 16)->categoryId, dining);
        QCOMPARE(rowAt(plan, 16)->categoryFrom, QStringLiteral("常用"));
        // A category id of 0 means nothing was found, and the row will go to the placeholder.
        QCOMPARE(rowAt(plan, 22)->categoryId, 0); // 全家便利店: nothing known
        // the user corrects 全家便利店 to 水果 and keeps it as a rule; a word rule for 晚餐
        c.categoryByLine.insert(22, fruit);
        c.newRules.append({CategoryRule::Counterparty, QStringLiteral("全家便利店"), BusinessKind::Expense, fruit});
        c.newRules.append({CategoryRule::Word, QStringLiteral("晚餐"), BusinessKind::Expense, dining});
        plan = ImportPlan::Build(b.book.db(), read, c);
        QCOMPARE(rowAt(plan, 22)->categoryId, fruit);
        QCOMPARE(rowAt(plan, 18)->categoryId, dining);
        // The word rule matches on the item text, and the source becomes "规则".
        QCOMPARE(rowAt(plan, 18)->categoryFrom, QStringLiteral("规则"));
        BillImport::Write(b.book.dm(), plan, fixture("wechat.csv"));

        // the next bill: the rules stand
        BillRead next;
        next.source = QStringLiteral("csv");
        BillRow row;
        row.line = 2;
        row.time = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
        row.amount = m("9.9");
        row.counterparty = QStringLiteral("全家便利店");
        row.item = QStringLiteral("饭团");
        next.rows.append(row);
        row.line = 3;
        row.counterparty = QStringLiteral("小面馆");
        row.item = QStringLiteral("晚餐套餐");
        next.rows.append(row);
        // Fresh default choices, so the categories can only come from rules that Write stored in
        // the book.
        const ImportPlan later = ImportPlan::Build(b.book.db(), next, b.choices());
        QCOMPARE(later.rows()[0].categoryId, fruit);
        // 小面馆 has no counterparty rule; its item contains the word 晚餐, so the word rule files it.
        QCOMPARE(later.rows()[1].categoryId, dining);
    }

    // A failure half-way through the write leaves the file byte for byte as it was: while
    // the book is open, and after it is closed apart from the engine's change counter,
    // which counts any write transaction, also one rolled back.
    void faultHalfWayLeavesTheBookAsItWas()
    {
        Book b;
        const BillRead read = BillReaders::ReadFile(fixture("wechat.csv"));
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, b.choices());
        // The file is snapshotted closed and then again after reconnecting, so both states can be
        // compared after the failed write.
        b.book.dm().Close();
        const QByteArray closedBefore = test::readAll(b.book.dataFile());
        QVERIFY(b.book.dm().Connect(b.book.dataFile()));
        const QByteArray openBefore = test::readAll(b.book.dataFile());
        const QStringList balancesBefore = b.balances();
        int calls = 0;
        bool failed = false;
        try {
            // The progress callback throws halfway. total / 2 uses integer division, and the
            // expected three calls fit done counting 1, 2, 3 against the seven entries of this
            // bill.
            BillImport::Write(b.book.dm(), plan, fixture("wechat.csv"), [&calls](int done, int total) {
                ++calls;
                if (done == total / 2)
                    throw DbError(QStringLiteral("disk full"));
            });
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(calls, 3);
        // While the book is open the file must be byte for byte as before: the transaction was
        // rolled back, not partly committed.
        QVERIFY(test::readAll(b.book.dataFile()) == openBefore);
        QCOMPARE(b.balances(), balancesBefore);
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tImport")).toInt(), 0);
        // The placeholder categories created during the write are rolled back too.
        QCOMPARE(
            b.book.scalar(QStringLiteral("select count(*) from dFinaItemInfo where FinaItemName='待分类'")).toInt(), 0);
        b.book.dm().Close();
        QByteArray closedAfter = test::readAll(b.book.dataFile());
        // Only the bytes at the two offsets named below may differ after closing; everything else
        // must match the snapshot taken before.
        QCOMPARE(closedAfter.size(), closedBefore.size());
        for (int at : {24, 92}) // the change counter and the version it is valid for
            closedAfter.replace(at, 4, closedBefore.mid(at, 4));
        QVERIFY(closedAfter == closedBefore);
    }

    // Undo takes a whole import out and every balance back, also when the import went
    // into the middle of the accounts' histories.
    void undoRestoresEveryBalance()
    {
        Book b;
        b.typeEntry(BusinessKind::Expense, b.wallet, QDateTime(QDate(2023, 12, 1), QTime(9, 0)), m("12"),
                    QStringLiteral("早饭"));
        b.typeEntry(BusinessKind::Income, b.card, QDateTime(QDate(2024, 1, 7), QTime(9, 0)), m("800"),
                    QStringLiteral("工资"));
        b.typeEntry(BusinessKind::Expense, b.wallet, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), m("7"),
                    QStringLiteral("公交"));
        // Balances before any import, with hand-typed entries around the imported dates.
        const QStringList before = b.balances();
        const BillRead first = BillReaders::ReadFile(fixture("alipay.csv"));
        BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), first, b.choices()), fixture("alipay.csv"));
        const QStringList afterFirst = b.balances();
        const BillRead read = BillReaders::ReadFile(fixture("wechat.csv"));
        BillImport::Write(b.book.dm(), ImportPlan::Build(b.book.db(), read, b.choices()), fixture("wechat.csv"));
        QVERIFY(b.chainsHold());
        const QList<PastImport> imports = BillImport::List(b.book.db());
        QCOMPARE(imports.size(), qsizetype(2));
        // List returns the newest import first, so the WeChat bill written second comes first.
        QCOMPARE(imports.first().fileName, QStringLiteral("wechat.csv"));

        // Undoing the newer import first must leave exactly the balances after the first import;
        // undoing the older one then restores the starting balances.
        BillImport::Undo(b.book.dm(), imports.first().id);
        QCOMPARE(b.balances(), afterFirst);
        BillImport::Undo(b.book.dm(), imports.last().id);
        QCOMPARE(b.balances(), before);
        QVERIFY(b.chainsHold());
        // Undo also removes the transfer records and the links from imports to entries.
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tSpeciBusi")).toInt(), 0);
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tImportEntry")).toInt(), 0);
        QVERIFY(BillImport::List(b.book.db()).isEmpty());
        // the bill can be imported again afterwards
        QCOMPARE(ImportPlan::Build(b.book.db(), read, b.choices()).toWrite(), 7);
    }

    // A book from before the import tables: reading and planning work, the first write
    // brings the tables.
    void bookWithoutImportTables()
    {
        Book b;
        // Drops every import table to stand for a book made before they existed.
        for (const char *t : {"tImport", "tImportEntry", "dImportMethod", "dImportRule", "dImportTemplate"})
            b.book.exec(QStringLiteral("drop table %1").arg(QString::fromLatin1(t)));
        // Reading remembered methods and past imports must give empty results, not errors, when
        // the tables are absent.
        QVERIFY(ImportPlan::RememberedMethods(b.book.db()).isEmpty());
        QVERIFY(BillImport::List(b.book.db()).isEmpty());
        const BillRead read = BillReaders::ReadFile(fixture("alipay.csv"));
        const ImportPlan plan = ImportPlan::Build(b.book.db(), read, b.choices());
        QVERIFY(plan.toWrite() > 0);
        // Write creates the missing tables and writes every planned row.
        QCOMPARE(BillImport::Write(b.book.dm(), plan, fixture("alipay.csv")), plan.toWrite());
        QVERIFY(b.chainsHold());
    }
};

// Runs the tests without a GUI application object; the moc include below is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBillImport)
#include "tst_billimport.moc"
