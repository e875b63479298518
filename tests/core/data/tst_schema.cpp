/*
 * Checks Schema against a TempBook in four areas. The first is what a new book holds, and that
 * CreateDataFile leaves an existing file alone. The second is Upgrade: it brings an older book up
 * to currentVersion, runs nothing on a second start, and leaves the file unchanged when a
 * statement fails. Older books come from makeVersion10 or from dropping the import tables. The
 * third is that category 999999 is missing from every category list after a start. The fourth is
 * that EnsureColumns adds missing columns and links repayments to loans, once. columnsOf and
 * hasTable inspect the live database through the driver and sqlite_master.
 */
#include "TestSupport.h"

#include "core/data/DbError.h"
#include "core/data/Money.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/entry/Categories.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/LedgerList.h"

#include <QSqlRecord>
#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

// Takes the column names from the driver's record for the table; an unknown table gives an empty
// record and so an empty list.
QStringList columnsOf(const TempBook &book, const QString &table)
{
    QStringList names;
    const QSqlRecord r = book.db().record(table);
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

bool hasTable(const TempBook &book, const QString &name)
{
    // sqlite_master lists views as well as tables, so this also finds vFinaDetail; the name must
    // match exactly once.
    return book.scalar(QStringLiteral("select count(*) from sqlite_master where name=?"), {name}).toInt() == 1;
}

// Turns a new book back into the shape of an older schema version.
void makeVersion10(TempBook &book, const QString &version)
{
    // Removes from a new book what later versions added: the detail view, the log and topic
    // tables, several columns and the five import tables, each of which Upgrade must bring back.
    for (const char *s : {"drop view vFinaDetail", "drop table tLogInfo", "drop table dTopicInfo",
                          "alter table dSysCfg drop column AppVer", "alter table dSysCfg drop column SoftTitle",
                          "alter table dCustInfo drop column IsDel", "alter table dPlanInfo drop column BeginDate",
                          "alter table dPlanInfo drop column EndDate", "drop table tImport", "drop table tImportEntry",
                          "drop table dImportMethod", "drop table dImportRule", "drop table dImportTemplate"})
        book.exec(QString::fromLatin1(s));
    // A plan row added before the upgrade lets the test check that restoring the dropped date
    // columns keeps existing rows.
    book.exec(QStringLiteral("insert into dPlanInfo(PlanName, Status) values('旅行基金', '进行中')"));
    // The version is written as given, so the same shape can be marked "1.0", empty or anything
    // else.
    book.exec(QStringLiteral("update dSysCfg set SqlVer=?"), {version});
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    // A new book has one settings row at the current version with the default title, today's
    // business date and recovery off. It also holds the four account types, the seeded categories,
    // stock lists and the detail view.
    void newBookHasWhatAUsableBookNeeds()
    {
        TempBook book;
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dSysCfg")).toInt(), 1);
        const SysCfg cfg = book.dm().ReadSysCfg();
        QCOMPARE(cfg.sqlVer, Schema::currentVersion());
        QCOMPARE(cfg.softTitle, QStringLiteral("Lumeno"));
        QCOMPARE(cfg.busiDate.date(), QDate::currentDate());
        QVERIFY(!cfg.pwdFoundEnabled);

        QSqlQuery types
            = sql::exec(book.db(), QStringLiteral("select FinaTypeID, FinaTypeName from dFinaType order by 1"));
        QStringList names;
        while (types.next())
            names << types.value(0).toString() + types.value(1).toString();
        // Each entry joins id and name, so both the ids 1 to 4 and their order are checked.
        QCOMPARE(names, (QStringList{QStringLiteral("1现金"), QStringLiteral("2银行"), QStringLiteral("3债务"),
                                     QStringLiteral("4投资")}));

        // Category 999999 exists from the start at top level.
        QCOMPARE(book.scalar(QStringLiteral("select FinaItemLevel from dFinaItemInfo where FinaItemID=999999")).toInt(),
                 1);
        // every sub-category hangs under a top-level category of its own type
        QCOMPARE(book.scalar(QStringLiteral(
                                 "select count(*) from dFinaItemInfo c left join dFinaItemInfo p "
                                 "on p.FinaItemID=c.FinaItemGroup where c.FinaItemLevel=2 and "
                                 "(p.FinaItemLevel<>1 or p.FinaItemType<>c.FinaItemType or c.RecNo<>p.FinaItemID)"))
                     .toInt(),
                 0);
        // Each named category must exist exactly once at top level; the name is the failure
        // message, so a failure shows which one.
        for (const char *name : {"工资", "奖金", "餐饮", "交通", "住房", "医疗"})
            QVERIFY2(book.scalar(QStringLiteral(
                                     "select count(*) from dFinaItemInfo where FinaItemName=? and FinaItemLevel=1"),
                                 {QString::fromUtf8(name)})
                             .toInt()
                         == 1,
                     name);
        // the category counter continues after the seeded categories
        const int maxId
            = book.scalar(QStringLiteral("select max(FinaItemID) from dFinaItemInfo where FinaItemID<999999")).toInt();
        // NewId continues after the highest seeded category below 999999; with 120 there, it
        // returns 121 and not 1000000.
        QCOMPARE(book.dm().NewId(QStringLiteral("FinaItemID")), maxId + 1);

        // Every market and type pair must have at least one stock.
        for (const char *market : {"sh", "sz"})
            for (const char *type : {"A股", "B股", "基金"})
                QVERIFY(book.scalar(QStringLiteral("select count(*) from dStock where StockMarket=? and StockType=?"),
                                    {QString::fromUtf8(market), QString::fromUtf8(type)})
                            .toInt()
                        > 0);
        QVERIFY(hasTable(book, QStringLiteral("vFinaDetail")));
    }

    // Inserting a batch with only FinaID and OccurBal relies on column defaults: OccurDate within
    // five seconds of now, BatchNo 0 and a non-empty BusiDate.
    void newBatchGetsItsRecordingTime()
    {
        TempBook book;
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, OccurBal) values(1, 0)"));
        const QDateTime t = sql::parseDateTime(book.scalar(QStringLiteral("select OccurDate from tFinaBatch")));
        QVERIFY(qAbs(t.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(book.scalar(QStringLiteral("select BatchNo from tFinaBatch")).toInt(), 0);
        QVERIFY(!book.scalar(QStringLiteral("select BusiDate from tFinaBatch")).toString().isEmpty());
    }

    // CreateDataFile on an existing file succeeds but keeps its contents, so the title written
    // before survives.
    void existingFileIsNeverOverwritten()
    {
        TempBook book;
        book.exec(QStringLiteral("update dSysCfg set SoftTitle='mine'"));
        QString error;
        QVERIFY(Schema::CreateDataFile(book.dataFile(), QStringLiteral("x"), &error));
        QCOMPARE(book.dm().ReadSysCfg().softTitle, QStringLiteral("mine"));
    }

    // Rows give the stored version, the program path passed to Upgrade, whether the older shape is
    // rebuilt and upgraded, and the title expected afterwards.
    void upgrade_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<bool>("statementsRun");
        QTest::addColumn<QString>("title");
        QTest::newRow("1.0") << "1.0"
                             << "/opt/lumeno/lumeno" << true << "Lumeno";
        QTest::newRow("empty") << ""
                               << "/opt/lumeno/lumeno" << true << "Lumeno";
        // Under a path containing "vedu" the title written becomes "veduLumeno" instead of
        // "Lumeno".
        QTest::newRow("under a vedu path") << "1.0"
                                           << "/home/a/veduBooks/lumeno" << true << "veduLumeno";
        // A version newer than the program is set back to the current one without rebuilding
        // anything, so the empty title written beforehand stays empty.
        QTest::newRow("a later version is set back") << "9.9"
                                                     << "/opt/lumeno/lumeno" << false << "";
    }
    void upgrade()
    {
        QFETCH(QString, version);
        QFETCH(QString, programPath);
        QFETCH(bool, statementsRun);
        QFETCH(QString, title);
        TempBook book;
        if (statementsRun)
            makeVersion10(book, version);
        else
            book.exec(QStringLiteral("update dSysCfg set SqlVer=?, SoftTitle=''"), {version});

        // Upgrade returns true when it changed the file, and false when there was nothing to do.
        QVERIFY(Schema::Upgrade(book.db(), programPath));
        const SysCfg cfg = book.dm().ReadSysCfg();
        QCOMPARE(cfg.sqlVer, Schema::currentVersion());
        QCOMPARE(cfg.softTitle, title);
        if (statementsRun) {
            // Every part makeVersion10 removed must be back after the upgrade.
            QVERIFY(columnsOf(book, QStringLiteral("dCustInfo")).contains(QStringLiteral("IsDel")));
            QVERIFY(hasTable(book, QStringLiteral("tImport")) && hasTable(book, QStringLiteral("dImportRule")));
            QVERIFY(hasTable(book, QStringLiteral("vFinaDetail")) && hasTable(book, QStringLiteral("tLogInfo"))
                    && hasTable(book, QStringLiteral("dTopicInfo")));
            // the plans keep their rows; new plans get the current time by default
            QCOMPARE(book.scalar(QStringLiteral("select PlanName from dPlanInfo")).toString(),
                     QStringLiteral("旅行基金"));
            // A plan inserted without BeginDate gets one from the column default.
            book.exec(QStringLiteral("insert into dPlanInfo(PlanName) values('新计划')"));
            QVERIFY(!book.scalar(QStringLiteral("select BeginDate from dPlanInfo where PlanName='新计划'"))
                         .toString()
                         .isEmpty());
            // The union yields ' ' unless dTopicInfo returns a row first, so any other value comes
            // from a row in the recreated table.
            QCOMPARE(
                book.scalar(QStringLiteral("select TopicType from dTopicInfo union all select ' ' limit 1")).toString(),
                QStringLiteral(" "));
        }
        // a second start runs nothing
        QVERIFY(!Schema::Upgrade(book.db(), programPath));
    }

    // A book of the previous version has no import tables: it opens as before, gains
    // them, and keeps its entries; a book that has them keeps their rows.
    void upgradeBringsTheImportTables()
    {
        TempBook book;
        // A cash account opened with 500 units; Save returns its id, and its opening entry is the
        // one row vFinaDetail shows.
        const int acc = Accounts::Save(
            book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), Money::fromUnits(500), QString()}, Money());
        for (const char *t : {"tImport", "tImportEntry", "dImportMethod", "dImportRule", "dImportTemplate"})
            book.exec(QStringLiteral("drop table %1").arg(QString::fromLatin1(t)));
        book.exec(QStringLiteral("update dSysCfg set SqlVer='1.1'"));
        QVERIFY(!hasTable(book, QStringLiteral("tImport")));
        // what an ordinary start reads works on the old book
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from vFinaDetail")).toInt(), 1); // the opening

        // The old book gains all five import tables while its account balance stays as it was.
        QVERIFY(Schema::Upgrade(book.db(), QStringLiteral("/opt/lumeno/lumeno")));
        QCOMPARE(book.dm().ReadSysCfg().sqlVer, Schema::currentVersion());
        for (const char *t : {"tImport", "tImportEntry", "dImportMethod", "dImportRule", "dImportTemplate"})
            QVERIFY2(hasTable(book, QString::fromLatin1(t)), t);
        QCOMPARE(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {acc}).toLongLong(),
                 Money::fromUnits(500).raw());
        // A row placed in dImportMethod before a second upgrade from 1.1 must survive, so the
        // import tables are created only where they are missing.
        book.exec(QStringLiteral("insert into dImportMethod(Method, FinaID) values('零钱', ?)"), {acc});
        book.exec(QStringLiteral("update dSysCfg set SqlVer='1.1'"));
        QVERIFY(Schema::Upgrade(book.db(), QStringLiteral("/opt/lumeno/lumeno")));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dImportMethod")).toInt(), 1);
    }

    // The system category is offered nowhere a user picks or edits categories, in a new
    // book and in a book from before it had a type of its own; its lines keep showing.
    void systemCategoryIsNeverOffered_data()
    {
        // Statements are separated by "; " and run one by one; an empty string leaves the new book
        // untouched.
        QTest::addColumn<QString>("before");  // how an older book left it; empty for a new book
        QTest::addColumn<bool>("childFreed"); // category 2 had been placed under it
        QTest::newRow("new book") << "" << false;
        QTest::newRow("seeded as both kinds")
            << "update dFinaItemInfo set FinaItemType=3 where FinaItemID=999999" << false;
        QTest::newRow("deleted on the page")
            << "update dFinaItemInfo set FinaItemType=3, IsDel=1 where FinaItemID=999999" << false;
        QTest::newRow("moved under a parent") << "update dFinaItemInfo set FinaItemType=2, FinaItemGroup=1, "
                                                 "FinaItemLevel=2, RecNo=1 where FinaItemID=999999"
                                              << false;
        // Category 2 is moved under 999999, so hiding 999999 must also give its child a place of
        // its own.
        QTest::newRow("parent of a user category")
            << "update dFinaItemInfo set FinaItemType=3 where FinaItemID=999999; "
               "update dFinaItemInfo set FinaItemGroup=999999, FinaItemLevel=2, RecNo=999999 where FinaItemID=2"
            << true;
    }
    void systemCategoryIsNeverOffered()
    {
        QFETCH(QString, before);
        QFETCH(bool, childFreed);
        TempBook book;
        const int acc = Accounts::Save(
            book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), Money::fromUnits(500), QString()}, Money());
        for (const QString &statement : before.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            book.exec(statement);

        // Upgrade reports nothing run, yet after it and the list refresh the category carries
        // systemCategoryType whatever the older book left.
        QVERIFY(!Schema::Upgrade(book.db(), QStringLiteral("/opt/lumeno/lumeno"))); // an ordinary start
        book.dm().RefreshCategoryLists();
        QCOMPARE(book.scalar(QStringLiteral("select FinaItemType from dFinaItemInfo where FinaItemID=999999")).toInt(),
                 Schema::systemCategoryType());
        QList<int> offered;
        // Ids and parent groups are gathered from every list a user picks or edits categories in,
        // and 999999 may appear in none of them, not even as a parent.
        for (const QString &types : {QStringLiteral("1,2,3"), QStringLiteral("-1")})
            for (const Category &c : Categories::LoadCategoryPage(book.db(), types))
                offered << c.id;
        for (int kind : {1, 2})
            for (const Category &c : Categories::PickerParents(book.db(), kind))
                offered << c.id << c.group;
        for (const CategoryRow &c : book.dm().IncomeCategories() + book.dm().ExpenseCategories())
            offered << c.id << c.group;
        for (const QString &key : Categories::LoadCategoryGroups(book.db()).keys)
            offered << key.toInt();
        QVERIFY(!offered.contains(999999));
        // The freed child becomes top level: group 0 and recNo equal to its own id, 2, and it is
        // offered as a parent.
        if (childFreed) { // now a top-level category the page offers as a parent
            const Category freed = Categories::Load(book.db(), 2);
            QCOMPARE(freed.group, 0);
            QCOMPARE(freed.recNo, 2);
            QVERIFY(Categories::LoadCategoryGroups(book.db()).keys.contains(QStringLiteral("2")));
        }

        // The account's opening batch still shows one line with category 999999, so hiding the
        // category hides no entries.
        const int opening = book.scalar(QStringLiteral("select BatchNo from tFinaBatch where FinaID=?"), {acc}).toInt();
        const QList<DetailLine> lines = LedgerList::DetailLines(book.db(), opening);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().categoryId, 999999);
    }

    // Columns of a book from before they existed are added at start. Repayments recorded
    // then are linked to their loan where only one loan fits (same counterpart account and
    // amount, marked repaid) and that loan fits no other repayment.
    void missingColumnsAreAdded()
    {
        // Dropping these three columns gives the book the shape of a version before they existed.
        TempBook book;
        book.exec(QStringLiteral("alter table tStockDetail drop column CostBefore"));
        book.exec(QStringLiteral("alter table tSpeciBusi drop column RepaidSpeciID"));
        book.exec(QStringLiteral("alter table dSysCfg drop column WebKeySalt"));
        struct Record {
            int id, prop, account;
            const char *amount;
            bool marked;
        };
        // Only one loan and one borrowing are expected to link, 2 to 1 and 4 to 3. Account 12 has
        // two fitting loans, account 13's loan is not marked, and account 14 has two fitting
        // repayments. On account 15 a borrowing cannot take a repayment of the loan kind.
        const Record records[] = {
            {1, 3, 10, "200", true}, {2, 6, 10, "200", false}, // a loan and its repayment
            {3, 4, 11, "300", true}, {4, 5, 11, "300", false}, // a borrowing and its repayment
            {5, 3, 12, "100", true}, {6, 3, 12, "100", true},  {7, 6, 12, "100", false}, // two loans fit
            {8, 3, 13, "50", false}, {9, 6, 13, "50", false},                            // the loan is not marked
            {10, 3, 14, "80", true}, {11, 6, 14, "80", false}, {12, 6, 14, "80", false}, // two repayments fit
            {13, 4, 15, "60", true}, {14, 6, 15, "60", false}, // a borrowing is not repaid as a loan
        };
        for (const Record &r : records) {
            // Every record shares FinaID2 1 and the same date; the amount goes in as Money's own
            // stored form, so matching compares amounts in that form.
            book.exec(QStringLiteral("insert into tSpeciBusi(SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2) "
                                     "values(?, ?, '2024-01-01 10:00:00', ?, ?, 1)"),
                      {r.id, r.prop, Money::parse(QString::fromLatin1(r.amount))->toVariant(), r.account});
            // A marked record gets the repaid suffix in the batch name; the batch is tied to the
            // record through SpeciID.
            const QString name = QStringLiteral("业务") + (r.marked ? QStringLiteral("(已归还)") : QString());
            book.exec(
                QStringLiteral("insert into tFinaBatch(SpeciID, FinaID, BatchName, FinaItemType) values(?, ?, ?, 5)"),
                {r.id, r.account, name});
        }

        Schema::EnsureColumns(book.db());
        QVERIFY(columnsOf(book, QStringLiteral("tStockDetail")).contains(QStringLiteral("CostBefore")));
        QVERIFY(columnsOf(book, QStringLiteral("dSysCfg")).contains(QStringLiteral("WebKeySalt")));
        // Links are listed in SpeciID order as repayment>loan.
        QCOMPARE(
            book.scalar(QStringLiteral("select group_concat(SpeciID||'>'||RepaidSpeciID, ' ') from "
                                       "(select * from tSpeciBusi where RepaidSpeciID is not null order by SpeciID)"))
                .toString(),
            QStringLiteral("2>1 4>3"));

        // A second run changes nothing: neither the tables nor the links.
        auto state = [&book] {
            // The state joins the SQL of every schema object with every record's link, '-' for
            // none, so a second run that altered either would show.
            return book.scalar(QStringLiteral("select group_concat(sql, ';') from sqlite_master")).toString()
                   + book.scalar(QStringLiteral("select group_concat(SpeciID||'>'||ifnull(RepaidSpeciID, '-'), ' ') "
                                                "from tSpeciBusi"))
                         .toString();
        };
        // Taken after the first run, so the comparison sees only what the second run changes.
        const QString once = state();
        Schema::EnsureColumns(book.db());
        QCOMPARE(state(), once);
    }

    // The version stays 1.0 and the AppVer column an earlier statement adds is gone, so the
    // statements and the version update stand or fall together.
    void failedUpgradeLeavesTheFileAsItWas()
    {
        TempBook book;
        makeVersion10(book, QStringLiteral("1.0"));
        book.exec(QStringLiteral("alter table dCustInfo add IsDel INTEGER")); // the second statement will fail
        // The failure reaches the caller as a DbError rather than as a false result.
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::Upgrade(book.db(), QStringLiteral("/opt/lumeno")));
        QCOMPARE(book.scalar(QStringLiteral("select SqlVer from dSysCfg")).toString(), QStringLiteral("1.0"));
        QVERIFY(!columnsOf(book, QStringLiteral("dSysCfg")).contains(QStringLiteral("AppVer")));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
