#include "TestSupport.h"

#include "core/data/PasswordStore.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/online/ServiceAddress.h"

#include <QTest>

namespace lumeno::test {

namespace {

// Books made by tests hash their password at the library's least cost; the program
// itself keeps the interactive cost.
void useCheapPasswordHashes()
{
    PasswordStore::setCost(PasswordStore::Cost::Minimum);
}

// Tests never reach past this machine: until a test points the online services at its own
// server, they go to a loopback port where nothing listens.
void keepServicesOnLoopback()
{
    ServiceAddress::setOverride(QStringLiteral("http://127.0.0.1:9/"));
}
Q_CONSTRUCTOR_FUNCTION(keepServicesOnLoopback)

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useCheapPasswordHashes)

TempBook::TempBook(bool connect) : m_dm(std::make_unique<TDM>(QStringLiteral("test-book")))
{
    QString error;
    if (!Schema::CreateDataFile(dataFile(), QStringLiteral("417395"), &error))
        qFatal("cannot create a test book: %s", qPrintable(error));
    if (connect && !m_dm->Connect(dataFile(), &error))
        qFatal("cannot open the test book: %s", qPrintable(error));
}

TempBook::~TempBook()
{
    m_dm.reset();
}

QVariant TempBook::scalar(const QString &statement, const QVariantList &binds) const
{
    return sql::scalar(m_dm->db(), statement, binds);
}

void TempBook::exec(const QString &statement, const QVariantList &binds) const
{
    sql::exec(m_dm->db(), statement, binds);
}

int TempBook::addAccount(int type, const QString &name)
{
    const int id = m_dm->NewId(QStringLiteral("FinaID"));
    exec(QStringLiteral("insert into dFinaInfo(FinaID, FinaTypeID, FinaName, CurBal, IsUpdate) values(?, ?, ?, 0, 0)"),
         {id, type, name});
    return id;
}

} // namespace lumeno::test
