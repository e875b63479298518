#include "core/data/TDM.h"

#include "core/data/IdCounter.h"
#include "core/data/SqlFunctions.h"

#include "core/data/DbTransaction.h"
#include "core/data/Notifier.h"
#include "core/data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace lumeno {

namespace {
// Only the first constructor sets this, so a second TDM does not replace it.
TDM *g_instance = nullptr;
}

TDM::TDM(const QString &connectionName) : m_connectionName(connectionName)
{
    if (!g_instance)
        g_instance = this;
}

TDM::~TDM()
{
    // Removes the named connection from Qt's registry before the object goes, and resets the
    // journal mode if the connection is open.
    Close();
    if (g_instance == this)
        g_instance = nullptr;
}

TDM *TDM::instance()
{
    return g_instance;
}

bool TDM::Connect(const QString &path, QString *error)
{
    // Any earlier connection under this name is dropped, so a second Connect starts from a fresh
    // registration.
    Close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        // The local handle is released before removeDatabase, which expects no QSqlDatabase copy
        // to remain in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    // Throws DbError if the functions cannot be added, and m_path then keeps its old value.
    sql::installFunctions(db);
    QSqlQuery q(db);
    // The write-ahead log keeps a commit to one sequential write, and full syncing puts
    // each commit on the disk before the user sees it saved, so an entry survives a power
    // cut as well as a crash. The file goes back to the rollback journal when it closes,
    // so that at rest it is one self-contained file.
    q.exec(QStringLiteral("pragma journal_mode=WAL"));
    q.exec(QStringLiteral("pragma synchronous=FULL"));
    // 8 MiB of page cache: the year's statistics, the page that reads most, are as quick
    // with it as with 32 MiB (bench_book), and the program stays 24 MiB smaller.
    q.exec(QStringLiteral("pragma cache_size=-8192"));
    // Temporary tables and indices stay in memory, not in files.
    q.exec(QStringLiteral("pragma temp_store=MEMORY"));
    m_path = path;
    return true;
}

void TDM::Close()
{
    // Nothing is done when the connection was never added or has already been removed.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The inner block ends this copy before removeDatabase runs. Passing false avoids
        // reopening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("pragma journal_mode=DELETE"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TDM::IsOpen() const
{
    // contains is checked first, so database() is never asked for a name it does not know.
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TDM::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDM::ExecSql(const QString &statement, const QVariantList &binds)
{
    // Returns true or throws; no path returns false.
    sql::exec(db(), statement, binds);
    return true;
}

int TDM::NewId(const QString &counter)
{
    // Reserves one identifier from the named counter on this connection.
    return IdCounter::Reserve(db(), counter, 1);
}

SysCfg TDM::ReadSysCfg() const
{
    SysCfg c;
    // Only the first row of dSysCfg is read. With no row, the returned SysCfg keeps present false
    // and its fields empty.
    QSqlQuery q = sql::exec(db(), QStringLiteral("select * from dSysCfg"));
    if (!q.next())
        return c;
    const QSqlRecord r = q.record();
    auto value = [&](const char *field) {
        // A column the table lacks gives an invalid QVariant, so the field reads as empty or zero
        // instead of failing.
        const int i = r.indexOf(QLatin1String(field));
        return i < 0 ? QVariant() : q.value(i);
    };
    c.present = true;
    c.sqlVer = value("SqlVer").toString();
    c.appVer = value("AppVer").toString();
    c.softTitle = value("SoftTitle").toString();
    c.busiDate = sql::parseDateTime(value("BusiDate"));
    c.loginPwd = value("LoginPwd").toString();
    // Any non-zero stored number counts as enabled.
    c.pwdFoundEnabled = value("PwdFoundEnabled").toInt() != 0;
    c.pwdQuestion = value("PwdQuestion").toString();
    c.pwdAnswer = value("PwdAnswer").toString();
    return c;
}

void TDM::LoadDictionaries()
{
    // Accounts and categories are read from the database. The three group lists are only cleared
    // and stay empty until their Load methods run.
    RefreshAccounts();
    RefreshCategoryLists();
    m_custTypes.clear();
    m_webTypes.clear();
    m_topicTypes.clear();
    m_presets.clear();
    m_presets.LoadPresets(db());
    m_dictionariesLoaded = true;
}

void TDM::CloseDictionaries()
{
    // Does nothing with no open connection or before LoadDictionaries. This means presets are
    // never saved to a closed file, and never saved when they were not loaded.
    if (!IsOpen() || !m_dictionariesLoaded)
        return;
    m_accounts.clear();
    m_income.clear();
    m_expense.clear();
    m_custTypes.clear();
    m_webTypes.clear();
    m_topicTypes.clear();
    // The presets are written back before they are cleared.
    m_presets.SavePresets(db());
    m_presets.clear();
    m_dictionariesLoaded = false;
}

void TDM::RefreshAccounts()
{
    m_accounts.clear();
    // Only cash, bank and debt accounts are read, ordered by type and then by identifier.
    QSqlQuery q = sql::exec(db(),
                            QStringLiteral("select FinaID, FinaTypeID, FinaName, CurBal from dFinaInfo "
                                           "where FinaTypeID in (?, ?, ?) order by FinaTypeID, FinaID"),
                            {stored(AccountType::Cash), stored(AccountType::Bank), stored(AccountType::Debt)});
    while (q.next())
        m_accounts.append({q.value(0).toInt(), accountTypeFromStored(q.value(1).toInt()), q.value(2).toString(),
                           Money::fromVariant(q.value(3))});
}

QList<CategoryRow> TDM::readCategories(int type) const
{
    QList<CategoryRow> rows;
    // Rows of type 3 are included in every call, and deleted rows are skipped. The order is RecNo,
    // then higher FinaItemLevel first, then identifier.
    QSqlQuery q
        = sql::exec(db(),
                    QStringLiteral("select FinaItemID, FinaItemType, FinaItemGroup, FinaItemLevel, FinaItemName "
                                   "from dFinaItemInfo where FinaItemType in (?, ?) and IsDel = 0 "
                                   "order by RecNo, FinaItemLevel desc, FinaItemID"),
                    {type, 3});
    while (q.next())
        rows.append(
            {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toString()});
    return rows;
}

void TDM::RefreshCategoryLists()
{
    // Example: readCategories(1) returns the rows of types 1 and 3, and readCategories(2) those of
    // types 2 and 3.
    m_income = readCategories(1);
    m_expense = readCategories(2);
}

QStringList TDM::readGroups(const QString &statement) const
{
    QStringList groups;
    QSqlQuery q = sql::exec(db(), statement);
    while (q.next())
        groups.append(q.value(0).toString());
    return groups;
}

void TDM::LoadCustTypes()
{
    // group by gives each distinct CustType once.
    m_custTypes = readGroups(QStringLiteral("select CustType from dCustInfo group by CustType"));
    // Listeners are notified only after the list has been replaced.
    Notifier::post(Notice::CustTypesLoaded);
}

void TDM::LoadWebTypes()
{
    m_webTypes = readGroups(QStringLiteral("select WebType from dWebInfo group by WebType"));
    Notifier::post(Notice::WebTypesLoaded);
}

void TDM::LoadTopicTypes()
{
    m_topicTypes = readGroups(QStringLiteral("select TopicType from dTopicInfo group by TopicType"));
    Notifier::post(Notice::TopicTypesLoaded);
}

QString TDM::BusinessKindText(BusinessKind kind)
{
    if (kind == BusinessKind::System)
        return QStringLiteral("系统");
    // A stored value outside the System to StockPurchase range has no kind and gives empty text.
    if (stored(kind) < stored(BusinessKind::System) || stored(kind) > stored(BusinessKind::StockPurchase))
        return {};
    // Within the range, odd stored values read as income and even ones as expense.
    return stored(kind) % 2 == 1 ? QStringLiteral("收入") : QStringLiteral("支出");
}

} // namespace lumeno
