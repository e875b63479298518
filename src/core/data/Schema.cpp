/*
 * Creates and migrates the book's SQLite schema. CreateDataFile builds a new file on a private
 * connection and, in one transaction, runs CreateTables (base tables and view, import tables,
 * indexes, planning tables) and then Seed, which fills settings, account types, categories and the
 * stock directory from seed files. Upgrade reads dSysCfg.SqlVer, refuses a newer book, and then
 * applies each step whose version the book is Below, in order, before writing the current version.
 * EnsureColumns and EnsureIndexes check before they change anything, so they can run on any file.
 * Every statement goes through run, so any failure is thrown rather than returned.
 */
#include "core/data/Schema.h"

#include "core/data/DbError.h"
#include "core/data/DbTransaction.h"
#include "core/data/OwnerOnly.h"
#include "core/data/ImportSchema.h"
#include "core/data/ProgramVersion.h"
#include "core/data/Sql.h"
#include "core/install/InstallLayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <algorithm>

// Resources of a static library have to be registered by hand.
static void initSeedResources()
{
    // Called from readSeed before each read, so the ':/seed/' fallback path that seedFile returns
    // can be opened.
    Q_INIT_RESOURCE(seed);
}

namespace lumeno {

namespace {

// An SQL expression used as a column DEFAULT. SQLite requires parentheses around a default that
// calls a function. It gives local time to the second, the same shape that sql::dateTimeText
// writes when milliseconds are 0.
const char *const kNow = "(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))";

QString nowDefault()
{
    return QString::fromLatin1(kNow);
}

// Shared by CreateTables and the 1.1 upgrade step, so new and upgraded books get the same view:
// each detail line together with its batch's name, date, kind, account and balance, joined on
// BatchNo.
const QString kViewFinaDetail
    = QStringLiteral("create view vFinaDetail as SELECT a.BatchName, BusiDate, FinaItemType, FinaID, CurBal, b.* "
                     "FROM tFinaBatch AS a INNER JOIN tFinaDetail AS b ON a.BatchNo=b.BatchNo");

// A function rather than a literal, so that creating a book and upgrading one both use the same
// definition.
QString createLogInfo()
{
    return QStringLiteral("create table tLogInfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "LogType SMALLINT DEFAULT 0, LogDate DATETIME DEFAULT %1, "
                          "LogText TEXT, LogText2 TEXT)")
        .arg(nowDefault());
}

QString createTopicInfo()
{
    return QStringLiteral("create table dTopicInfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "TopicType VARCHAR(30) DEFAULT ' ', TopicName VARCHAR(100) DEFAULT ' ', "
                          "TopicText TEXT)");
}

// The table name is a parameter so that the 1.1 step can build dPlanInfoNew with exactly the
// columns of dPlanInfo. Both %2 placeholders take nowDefault().
QString createPlanInfo(const QString &name)
{
    return QStringLiteral("create table %1(ID INTEGER PRIMARY KEY AUTOINCREMENT, OccurDate DATETIME, "
                          "PlanName VARCHAR(50), PlanText TEXT, Status VARCHAR(8), "
                          "BeginDate DATETIME DEFAULT %2, EndDate DATETIME DEFAULT %2)")
        .arg(name, nowDefault());
}

// Discards the query. Errors reach the caller as the DbError or MoneyOverflow thrown by sql::exec.
void run(const QSqlDatabase &db, const QString &statement, const QVariantList &binds = {})
{
    sql::exec(db, statement, binds);
}

// An installed program reads a seed file from its share folder; any other, or an installed
// one whose file is missing, the copy built into the program.
QString seedFile(const QString &name)
{
    // The install layout is consulted only when an application object exists; without one, the
    // built-in copy is always used.
    if (QCoreApplication::instance()) {
        const InstallLayout layout = InstallLayout::ofRunningProgram();
        const QString installed = layout.file(QStringLiteral("seed/") + name);
        if (layout.isInstalled() && QFileInfo(installed).isFile())
            return installed;
    }
    // Reached for any non-installed program, and for an installed one whose seed file is absent.
    return QStringLiteral(":/seed/") + name;
}

// Reads a tab-separated seed file, skipping comments and blanks.
QList<QStringList> readSeed(const QString &name)
{
    // Seed resources are registered before the path is chosen, because the chosen path may be the
    // resource path.
    initSeedResources();
    const QString resource = seedFile(name);
    QList<QStringList> rows;
    QFile f(resource);
    // A missing or unreadable seed is fatal, and the message names the path that was tried, so the
    // failure aborts the book being created.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("missing seed %1").arg(resource));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only a '#' in the first column marks a comment; an indented '#' line is kept as data.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splitting keeps empty fields, so column positions stay fixed; callers read absent
        // trailing columns through value() as empty strings.
        rows.append(line.split(QLatin1Char('\t')));
    }
    return rows;
}

} // namespace

// Uses plain "create table", so it is only for a fresh file: on a file that already has these
// tables, the first statement throws. Indexes are made after the tables they cover, and the
// planning tables come last.
void Schema::CreateTables(const QSqlDatabase &db)
{
    const QStringList statements = {
        QStringLiteral("create table dFinaInfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, FinaID INTEGER, "
                       "FinaTypeID INTEGER, FinaNo INTEGER, FinaName VARCHAR(50), CurType INTEGER, "
                       "CurBal INTEGER DEFAULT 0, BankID INTEGER, BankLogin TEXT, IsUpdate INTEGER DEFAULT 0)"),
        QStringLiteral("create table dFinaType(FinaTypeID INTEGER PRIMARY KEY, FinaTypeName VARCHAR(50))"),
        QStringLiteral("create table tFinaBatch(ID INTEGER PRIMARY KEY AUTOINCREMENT, BatchNo INTEGER DEFAULT 0, "
                       "OccurDate DATETIME DEFAULT %1, FinaID INTEGER, OccurBal INTEGER DEFAULT 0, "
                       "CurBal INTEGER DEFAULT 0, MyMemo TEXT, BatchName VARCHAR(50), "
                       "BusiDate DATETIME DEFAULT %1, FinaItemType INTEGER, SpeciID INTEGER)")
            .arg(nowDefault()),
        QStringLiteral("create table tFinaDetail(ID INTEGER PRIMARY KEY AUTOINCREMENT, BatchNo INTEGER, "
                       "FinaItemID INTEGER, OccurBal INTEGER DEFAULT 0, MyMemo VARCHAR(50), RecNo INTEGER)"),
        QStringLiteral("create table dFinaItemInfo(FinaItemID INTEGER PRIMARY KEY, FinaItemType INTEGER, "
                       "FinaItemGroup INTEGER DEFAULT 0, FinaItemName VARCHAR(50), FinaItemLevel INTEGER, "
                       "IsDel INTEGER DEFAULT 0, RecNo INTEGER)"),
        QStringLiteral(
            "create table tSpeciBusi(SpeciID INTEGER PRIMARY KEY, BusiProp INTEGER, BusiDate DATETIME, "
            "OccurBal INTEGER DEFAULT 0, FinaID INTEGER, FinaID2 INTEGER, MyMemo TEXT, RepaidSpeciID INTEGER)"),
        QStringLiteral("create table tFinaBal(ID INTEGER PRIMARY KEY AUTOINCREMENT, FinaID INTEGER, "
                       "BeginDate DATETIME, BeginBal INTEGER, EndDate DATETIME, EndBal INTEGER)"),
        QStringLiteral("create table tmpStatBal(ID INTEGER PRIMARY KEY AUTOINCREMENT, BusiDate DATETIME, CurBal REAL)"),
        QStringLiteral("create table tStockDetail(ID INTEGER PRIMARY KEY AUTOINCREMENT, RecNo INTEGER, "
                       "BatchNo INTEGER, StockNo VARCHAR(6), StockName VARCHAR(10), OccurNum INTEGER, "
                       "CurNum INTEGER, Price INTEGER DEFAULT 0, Amt INTEGER DEFAULT 0, Fare INTEGER DEFAULT 0, "
                       "CostBefore INTEGER)"),
        QStringLiteral("create table dStockInfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, StockNo VARCHAR(6), "
                       "StockName VARCHAR(10), CurNum INTEGER DEFAULT 0, Cost INTEGER DEFAULT 0)"),
        QStringLiteral("create table dStock(ID INTEGER PRIMARY KEY AUTOINCREMENT, StockMarket VARCHAR(2), "
                       "StockType VARCHAR(8), StockNo VARCHAR(6), StockName VARCHAR(8))"),
        QStringLiteral("create table dSysCfg(SqlVer TEXT, AppVer VARCHAR(20), SoftTitle VARCHAR(50), "
                       "BusiDate DATETIME, MD5 TEXT, FileSize INTEGER, LoginPwd TEXT, "
                       "PwdFoundEnabled INTEGER DEFAULT 0, PwdQuestion TEXT, PwdAnswer TEXT, WebKeySalt TEXT, "
                       "LoginPwdInitial TEXT)"),
        QStringLiteral("create table dIDInfo(IDType VARCHAR(20) PRIMARY KEY, IDValue INTEGER)"),
        QStringLiteral("create table dDefInfo(DefType VARCHAR(20), DefText TEXT, RecNo INTEGER)"),
        QStringLiteral("create table dCustInfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, CustType VARCHAR(10), "
                       "CustAlias VARCHAR(20), CustName VARCHAR(20), Sex VARCHAR(2), Tel VARCHAR(50), "
                       "CustCorp VARCHAR(50), EMAIL VARCHAR(50), QQ VARCHAR(20), Address VARCHAR(50), "
                       "MyMemo TEXT, IsDel INTEGER DEFAULT 0)"),
        QStringLiteral("create table dWebInfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, WebType VARCHAR(10), "
                       "WebName VARCHAR(20), WebUrl TEXT, LoginUser VARCHAR(20), LoginPwd VARCHAR(20), MyMemo TEXT)"),
        createPlanInfo(QStringLiteral("dPlanInfo")),
        createLogInfo(),
        createTopicInfo(),
        kViewFinaDetail,
    };
    // Statements run in list order, so the view is created only after tFinaBatch and tFinaDetail
    // exist.
    for (const QString &s : statements)
        run(db, s);
    ImportSchema::CreateImportTables(db);
    EnsureIndexes(db);
    CreatePlanningTables(db);
}

// Every statement says "if not exists", so this serves both a new book and the upgrade step for
// older ones without failing on tables that are already there.
void Schema::CreatePlanningTables(const QSqlDatabase &db)
{
    const QStringList statements = {
        // A month's budget of one category (0: all categories of the kind) of income (1)
        // or expense (2); a repeating one also holds for the months after it until the
        // next row of the same category.
        QStringLiteral("create table if not exists dBudget(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "BudgetMonth VARCHAR(7), FinaItemType INTEGER, FinaItemID INTEGER DEFAULT 0, "
                       "Amount INTEGER DEFAULT 0, IsRepeat INTEGER DEFAULT 0)"),
        QStringLiteral("create unique index if not exists ixBudgetMonthItem on dBudget(BudgetMonth, FinaItemType, "
                       "FinaItemID)"),
        // The share of a budget already told to the user, once per month and level.
        QStringLiteral("create table if not exists tBudgetNotice(BudgetMonth VARCHAR(7), FinaItemType INTEGER, "
                       "FinaItemID INTEGER, Level INTEGER, NoticeDate DATETIME DEFAULT %1, "
                       "PRIMARY KEY(BudgetMonth, FinaItemType, FinaItemID, Level))")
            .arg(nowDefault()),
        // A recurring entry: what it writes, its rule, and how many occurrences are handled.
        QStringLiteral("create table if not exists dRecurInfo(RecurID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "FinaItemType INTEGER, BusiProp INTEGER DEFAULT 0, FinaID INTEGER, FinaID2 INTEGER DEFAULT 0, "
                       "OccurBal INTEGER DEFAULT 0, BatchName VARCHAR(50), MyMemo TEXT, "
                       "PeriodUnit INTEGER, PeriodEvery INTEGER DEFAULT 1, PeriodDay INTEGER DEFAULT 0, "
                       "FirstDate DATETIME, EndDate DATETIME, MaxCount INTEGER DEFAULT 0, "
                       "HandledCount INTEGER DEFAULT 0, NextDate DATETIME, AutoPost INTEGER DEFAULT 0, "
                       "IsPaused INTEGER DEFAULT 0)"),
        QStringLiteral("create table if not exists dRecurDetail(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "RecurID INTEGER, FinaItemID INTEGER, OccurBal INTEGER DEFAULT 0, MyMemo VARCHAR(50), "
                       "RecNo INTEGER)"),
        QStringLiteral("create index if not exists ixRecurDetail on dRecurDetail(RecurID)"),
        // Each occurrence handled (posted or skipped) once: the unique key refuses a second
        // record of a template on the same due date.
        QStringLiteral("create table if not exists tRecurDone(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "RecurID INTEGER, Seq INTEGER, DueDate DATETIME, Action INTEGER, BatchNo INTEGER, "
                       "SpeciID INTEGER, HandledDate DATETIME DEFAULT %1)")
            .arg(nowDefault()),
        QStringLiteral("create unique index if not exists ixRecurDoneDate on tRecurDone(RecurID, DueDate)"),
    };
    // The unique indexes are created right after their tables, before any row exists, so no
    // duplicate can already be present.
    for (const QString &s : statements)
        run(db, s);
}

void Schema::EnsureColumns(const QSqlDatabase &db)
{
    // The holding's cost before a stock line: without it a sale that emptied a holding
    // could not be taken back, since the emptied holding's cost reads 0.
    const QVariant has = sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info('tStockDetail') "
                                                        "where name='CostBefore'"));
    if (has.toInt() == 0)
        run(db, QStringLiteral("alter table tStockDetail add CostBefore INTEGER"));
    // The salt of the key that seals the web login book's passwords.
    const QVariant hasSalt = sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info('dSysCfg') "
                                                            "where name='WebKeySalt'"));
    if (hasSalt.toInt() == 0)
        run(db, QStringLiteral("alter table dSysCfg add WebKeySalt TEXT"));

    // Whether the login password is still the initial one, told without computing a hash.
    const QVariant hasInitial = sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info('dSysCfg') "
                                                               "where name='LoginPwdInitial'"));
    if (hasInitial.toInt() == 0)
        run(db, QStringLiteral("alter table dSysCfg add LoginPwdInitial TEXT"));

    // The loan a repayment closed: deleting the repayment takes the loan's repaid mark off.
    const QVariant linked = sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info('tSpeciBusi') "
                                                           "where name='RepaidSpeciID'"));
    // The new column and the linking of older repayments run under one DbTransaction, committed
    // only after the linking succeeds, so the column is not left behind without the links.
    if (linked.toInt() == 0) {
        DbTransaction t(db);
        run(db, QStringLiteral("alter table tSpeciBusi add RepaidSpeciID INTEGER"));
        LinkEarlierRepayments(db);
        t.commit();
    }
}

// cand pairs each unlinked repayment (BusiProp 5 or 6) with loans of the matching kind: 6 matches
// 3 and 5 matches 4. The loan must have the same FinaID and OccurBal, and one of its batches must
// have a BatchName ending in the bound marker; substr with -length takes that many trailing
// characters. single keeps a repayment only when it has exactly one candidate and that loan is the
// candidate of no other repayment. For example, if R1 and R2 both match L, L counts 2 and neither
// is linked; if R3 matches L1 and L2, R3 counts 2 and stays unlinked. The marker is bound twice
// because the statement has two placeholders.
void Schema::LinkEarlierRepayments(const QSqlDatabase &db)
{
    // A repayment copied its loan's counterpart account and amount, and the loan was marked.
    // Only pairs where neither side has another such match are linked: a guess could take
    // the mark off the wrong loan later.
    run(db,
        QStringLiteral(
            "with cand as (select r.SpeciID as rid, l.SpeciID as lid from tSpeciBusi r join tSpeciBusi l "
            "on l.BusiProp = case r.BusiProp when 6 then 3 else 4 end and l.FinaID = r.FinaID "
            "and l.OccurBal = r.OccurBal "
            "and exists(select 1 from tFinaBatch b where b.SpeciID = l.SpeciID "
            "and substr(b.BatchName, -length(?)) = ?) "
            "where r.BusiProp in (5, 6) and r.RepaidSpeciID is null), "
            "single as (select rid, min(lid) as lid from cand group by rid having count(*) = 1 "
            "and min(lid) not in (select lid from cand group by lid having count(*) > 1)) "
            "update tSpeciBusi set RepaidSpeciID = (select lid from single where single.rid = tSpeciBusi.SpeciID) "
            "where SpeciID in (select rid from single)"),
        {QStringLiteral("(已归还)"), QStringLiteral("(已归还)")});
}

// Every index says "if not exists", so repeated runs only add indexes that are missing. The two
// indexes on (FinaID, ...) serve per-account lookups by date and by balance row.
void Schema::EnsureIndexes(const QSqlDatabase &db)
{
    const QStringList statements = {
        QStringLiteral("create index if not exists ixBatchAccountDate on tFinaBatch(FinaID, BusiDate)"),
        QStringLiteral("create index if not exists ixBatchNo on tFinaBatch(BatchNo)"),
        QStringLiteral("create index if not exists ixBatchSpeci on tFinaBatch(SpeciID)"),
        QStringLiteral("create index if not exists ixBatchOccur on tFinaBatch(OccurDate)"),
        QStringLiteral("create index if not exists ixBatchBusiDate on tFinaBatch(BusiDate)"),
        QStringLiteral("create index if not exists ixBatchKind on tFinaBatch(FinaItemType)"),
        QStringLiteral("create index if not exists ixDetailBatch on tFinaDetail(BatchNo)"),
        QStringLiteral("create index if not exists ixStockDetailBatch on tStockDetail(BatchNo)"),
        QStringLiteral("create index if not exists ixFinaInfoId on dFinaInfo(FinaID)"),
        QStringLiteral("create index if not exists ixFinaBalAccount on tFinaBal(FinaID, EndBal)"),
        QStringLiteral("create index if not exists ixFinaBalBegin on tFinaBal(FinaID, BeginDate)"),
    };
    for (const QString &s : statements)
        run(db, s);
}

// Writes the single dSysCfg row. SqlVer is the current version, so a new book never needs Upgrade.
// BusiDate is today at midnight, in dateText's form. The password goes in exactly as passed.
void Schema::Seed(const QSqlDatabase &db, const QDate &today, const QString &storedPassword)
{
    run(db,
        QStringLiteral("insert into dSysCfg(SqlVer, AppVer, SoftTitle, BusiDate, LoginPwd, PwdFoundEnabled) "
                       "values(?, ?, ?, ?, ?, 0)"),
        {currentVersion(), ProgramVersion::text(), defaultTitle(), sql::dateText(today), storedPassword});

    // FinaTypeID is the 1-based position in this list, so the order of the names fixes the stored
    // ids of the account types.
    const QStringList types
        = {QStringLiteral("现金"), QStringLiteral("银行"), QStringLiteral("债务"), QStringLiteral("投资")};
    for (int i = 0; i < types.size(); ++i)
        run(db, QStringLiteral("insert into dFinaType(FinaTypeID, FinaTypeName) values(?, ?)"), {i + 1, types[i]});

    // The system category gets its own fixed id and type, outside the range of seeded ids. Its
    // RecNo equals its id, as convertSystemCategory later expects.
    run(db,
        QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemName, "
                       "FinaItemLevel, IsDel, RecNo) values(?, ?, 0, ?, 1, 0, ?)"),
        {systemCategoryId(), systemCategoryType(), QStringLiteral("系统科目"), systemCategoryId()});

    // Categories take their identifiers from the same counter the category page uses.
    QHash<QString, int> topIds;
    // Ids run from 1 in file order. topIds maps the type number followed by the top-level name to
    // its id. A child must come after its parent and have the same type, or the lookup gives 0 and
    // seeding throws. Trace: "2 Food" gets id 1, level 1, RecNo 1; then "2 Lunch Food" gets id 2,
    // group 1, level 2, RecNo 1. RecNo is the parent's id, so children sort with their parent.
    int nextId = 0;
    for (const QStringList &row : readSeed(QStringLiteral("categories.tsv"))) {
        const int type = row.value(0).toInt();
        const QString name = row.value(1).trimmed();
        const QString parent = row.value(2).trimmed();
        const int id = ++nextId;
        const int parentId = parent.isEmpty() ? 0 : topIds.value(QString::number(type) + parent);
        if (!parent.isEmpty() && parentId == 0)
            throw DbError(QStringLiteral("category %1 names an unknown parent %2").arg(name, parent));
        // A repeated top-level name of the same type overwrites its entry, so later children
        // attach to the last one of that name.
        if (parent.isEmpty())
            topIds.insert(QString::number(type) + name, id);
        run(db,
            QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemName, "
                           "FinaItemLevel, IsDel, RecNo) values(?, ?, ?, ?, ?, 0, ?)"),
            {id, type, parentId, name, parent.isEmpty() ? 1 : 2, parent.isEmpty() ? id : parentId});
    }
    // Stores the highest id seeded (0 for an empty category file), so ids handed out later follow
    // on from the seeded ones.
    run(db, QStringLiteral("insert into dIDInfo(IDType, IDValue) values('FinaItemID', ?)"), {nextId});

    // Each directory line gives market, type, code and name in its first four columns; missing
    // columns are read by value() as empty strings.
    for (const QStringList &row : readSeed(QStringLiteral("stock_directory.tsv")))
        run(db, QStringLiteral("insert into dStock(StockMarket, StockType, StockNo, StockName) values(?, ?, ?, ?)"),
            {row.value(0), row.value(1), row.value(2), row.value(3)});
}

bool Schema::CreateDataFile(const QString &path, const QString &storedPassword, QString *error)
{
    // An existing file counts as success and is neither opened nor checked.
    if (QFileInfo::exists(path))
        return true;
    // Build the book beside the target and move it into place only when complete.
    const QString temp = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // A unique connection name per call, because Qt keeps connections in a process-wide registry
    // by name.
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        // The empty file is made by OwnerOnly before SQLite opens it, so SQLite opens an existing
        // file rather than creating its own.
        if (!OwnerOnly::createEmptyFile(temp) || !db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            // Tables and seed rows go in as one transaction committed last. Only DbError is caught
            // here; ok stays false whenever commit is not reached.
            try {
                DbTransaction t(db);
                CreateTables(db);
                Seed(db, QDate::currentDate(), storedPassword);
                t.commit();
                ok = true;
            } catch (const DbError &e) {
                if (error)
                    *error = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // QFile::rename does not overwrite, so a target that appeared after the first check makes the
    // rename fail.
    if (ok && !QFile::rename(temp, path)) {
        ok = QFileInfo::exists(path); // somebody else made it meanwhile: theirs stands
        if (!ok && error)
            *error = QStringLiteral("无法创建数据文件 %1").arg(path);
    }
    // Runs in every case: after a successful rename the temporary file is already gone, and
    // otherwise the partial file is deleted.
    QFile::remove(temp);
    return ok;
}

QStringList Schema::coreTables()
{
    return {QStringLiteral("dSysCfg"),    QStringLiteral("dFinaInfo"),   QStringLiteral("dFinaItemInfo"),
            QStringLiteral("tFinaBatch"), QStringLiteral("tFinaDetail"), QStringLiteral("tFinaBal"),
            QStringLiteral("tSpeciBusi"), QStringLiteral("dIDInfo")};
}

// Compares dot-separated parts as integers, left to right. A missing or non-numeric part counts as
// 0. So "1.10" against "1.9" gives 1 (10 > 9), and "1.2" against "1.2.0" gives 0. Returns -1, 0 or
// 1.
int Schema::CompareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int x = left.value(i).toInt();
        const int y = right.value(i).toInt();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// NeedsUpgrade, IsNewerThanProgram and Below are all built on CompareVersions, so they compare by
// number, part by part.
bool Schema::NeedsUpgrade(const QString &version)
{
    return CompareVersions(version, currentVersion()) < 0;
}

bool Schema::IsNewerThanProgram(const QString &version)
{
    return CompareVersions(version, currentVersion()) > 0;
}

bool Schema::Below(const QString &version, const QString &step)
{
    return CompareVersions(version, step) < 0;
}

namespace {

// Books made before the system category had a type of its own offered it as a category of
// both kinds: it could be deleted, moved under a parent, or made the parent of the user's
// own categories. It gets its own type back at the top level, and categories placed under
// it become top-level ones, which the pickers and the page can reach. Writes nothing when
// the book is right already.
void convertSystemCategory(const QSqlDatabase &db)
{
    const int id = Schema::systemCategoryId();
    // "is not" treats NULL as different from a value, so a NULL column also triggers the rewrite.
    // When every column already matches, the where clause selects nothing and nothing is written.
    run(db,
        QStringLiteral("update dFinaItemInfo set FinaItemType=?, FinaItemGroup=0, FinaItemLevel=1, IsDel=0, RecNo=? "
                       "where FinaItemID=? and (FinaItemType is not ? or FinaItemGroup is not 0 "
                       "or FinaItemLevel is not 1 or IsDel is not 0 or RecNo is not ?)"),
        {Schema::systemCategoryType(), id, id, Schema::systemCategoryType(), id});
    // Every category whose parent was the system category becomes top-level, keeps its type, and
    // takes its own id as RecNo, which is the numbering top-level categories get in Seed.
    run(db,
        QStringLiteral("update dFinaItemInfo set FinaItemGroup=0, FinaItemLevel=1, RecNo=FinaItemID "
                       "where FinaItemGroup=? and FinaItemID<>?"),
        {id, id});
}

} // namespace

bool Schema::Upgrade(const QSqlDatabase &db, const QString &programPath)
{
    // A book without a dSysCfg row reads as "", which compares as 0 against the current version's
    // parts. It is then below every step, so every step runs.
    const QString version = sql::scalar(db, QStringLiteral("select SqlVer from dSysCfg")).toString();
    // Checked before the transaction starts, so a book from a newer program is left untouched.
    if (IsNewerThanProgram(version))
        throw DbError(QStringLiteral("这个数据文件由较新版本的程序建立，请升级本程序后再打开。"));
    DbTransaction t(db);
    // Runs on every open, inside the transaction, and is committed even when the version is
    // already current.
    convertSystemCategory(db);
    if (version == currentVersion()) {
        t.commit();
        return false;
    }
    // Steps are cumulative and run in version order: a book below 1.1 also gets the import and
    // planning steps below.
    if (Below(version, QStringLiteral("1.1"))) {
        run(db, QStringLiteral("alter table dSysCfg add AppVer varchar(20)"));
        run(db, QStringLiteral("alter table dSysCfg add SoftTitle varchar(50)"));
        run(db, QStringLiteral("alter table dCustInfo add IsDel INTEGER DEFAULT 0"));
        // The title depends only on whether the program's path contains "vedu"; any other path
        // gives defaultTitle().
        run(db, QStringLiteral("update dSysCfg set SoftTitle=?"),
            {programPath.contains(QStringLiteral("vedu")) ? QStringLiteral("veduLumeno") : defaultTitle()});
        run(db, kViewFinaDetail);
        run(db, createLogInfo());
        // The engine cannot add a column whose default is the current time, so the
        // plans table is rebuilt with its new columns; existing plans keep them empty.
        run(db, createPlanInfo(QStringLiteral("dPlanInfoNew")));
        // Old plans get NULL BeginDate and EndDate instead of the new defaults, because the
        // explicit nulls override them.
        run(db,
            QStringLiteral("insert into dPlanInfoNew(ID, OccurDate, PlanName, PlanText, Status, BeginDate, EndDate) "
                           "select ID, OccurDate, PlanName, PlanText, Status, null, null from dPlanInfo"));
        run(db, QStringLiteral("drop table dPlanInfo"));
        // Renaming only after the copy keeps the old table's data until the new one holds it.
        run(db, QStringLiteral("alter table dPlanInfoNew rename to dPlanInfo"));
        run(db, createTopicInfo());
    }
    if (Below(version, ImportSchema::version()))
        ImportSchema::CreateImportTables(db);
    // CreatePlanningTables uses "if not exists", so running it on a book that already has some of
    // these tables adds only the missing ones.
    if (Below(version, QStringLiteral("1.3")))
        CreatePlanningTables(db);
    // The version is written last in the same transaction, so the stored version changes only
    // together with the step statements.
    run(db, QStringLiteral("update dSysCfg set SqlVer=?"), {currentVersion()});
    t.commit();
    return true;
}

} // namespace lumeno
