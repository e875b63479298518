#include "app/ImportCommand.h"

#include "app/SingleInstance.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/DbError.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Prompter.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/import/BillImport.h"
#include "core/import/BillReadJob.h"
#include "core/import/BillReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdlib>

namespace lumeno::app {

namespace {

int fail(int code, const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

// No bill takes this long to read; a file built to hold a parser is given up on.
constexpr int kReadSeconds = 60;

// Reads the file on a worker, so that a file that holds the reader cannot hold the
// command: past the time limit the command says so and ends.
BillRead readWithin(const QString &path, DayOrder order, const QList<BankTemplate> &templates)
{
    BillReadJob job(path, order, templates);
    if (!job.wait(kReadSeconds * 1000)) {
        fail(4, QStringLiteral("读取 %1 超过 %2 秒仍未完成，已停止：文件的结构异常，不像是账单").arg(path).arg(kReadSeconds));
        // The reader cannot be stopped from outside; nothing has been written yet.
        std::_Exit(4);
    }
    return job.take();
}

} // namespace

int RunCommandGuarded(const std::function<int()> &command)
{
    int rc = kUnexpectedFailure;
    return RunGuarded([&] { rc = command(); }) ? rc : kUnexpectedFailure;
}

int RunImportCommand(const ImportCommand &command, const QString &dataDir, const QString &programDir,
                     const QString &programPath)
{
    const DataPaths paths = DataPaths::resolve(dataDir, programDir);
    if (!QFileInfo::exists(paths.dataFile()))
        return fail(1, QStringLiteral("找不到账本：%1").arg(QDir::toNativeSeparators(paths.dataFile())));
    if (command.account.isEmpty())
        return fail(1, QStringLiteral("请用 --account 指定账户：没有对应支付方式的行记入该账户"));

    // The file is read before the book is touched: a file that cannot be read changes nothing.
    BillRead read = readWithin(command.file, command.dayOrder, {});
    // A bank's table is read once the book's templates are known.
    if (!read.ok() && !read.needsTemplate) {
        QString where = read.errorLine > 0 ? QStringLiteral("（第 %1 行）").arg(read.errorLine) : QString();
        if (read.needsDayOrder)
            where = QStringLiteral("：加上 --date-order mdy（月/日/年）或 --date-order dmy（日/月/年）");
        return fail(4, QStringLiteral("无法导入 %1：%2%3").arg(command.file, read.error, where));
    }

    SingleInstance instance(paths.dir());
    switch (instance.claim()) {
    case SingleInstance::Claim::Claimed: break;
    case SingleInstance::Claim::Running:
        return fail(3, QStringLiteral("账本正由另一个程序打开（一个账本同时只能由一个程序使用）；请先关闭它，再导入"));
    case SingleInstance::Claim::Failed: return fail(1, instance.error());
    }

    QString message;
    const DataFile::OpenResult prepared = DataFile::PrepareDataFile(paths, &message);
    if (prepared != DataFile::OpenResult::Ready)
        return fail(1, message.isEmpty() ? QStringLiteral("无法打开账本") : message);

    int rc = 0;
    {
        TDM dm(QStringLiteral("lumeno-import"));
        QString error;
        if (!dm.Connect(paths.dataFile(), &error)) {
            rc = fail(1, error);
        } else {
            try {
                Schema::Upgrade(dm.db(), programPath);
                Schema::EnsureColumns(dm.db());
                Schema::EnsureIndexes(dm.db());
                if (read.needsTemplate)
                    read = readWithin(command.file, command.dayOrder, BankStatement::Templates(dm.db()));
                const QVariant account = sql::scalar(
                    dm.db(), QStringLiteral("select FinaID from dFinaInfo where FinaName=? order by FinaID"),
                    {command.account});
                if (!read.ok()) {
                    rc = fail(4, QStringLiteral("无法导入 %1：%2").arg(command.file, read.error));
                } else if (!account.isValid()) {
                    rc = fail(1, QStringLiteral("没有名为「%1」的账户").arg(command.account));
                } else {
                    ImportChoices choices;
                    choices.defaultAccount = account.toInt();
                    choices.methodAccounts = ImportPlan::RememberedMethods(dm.db());
                    const ImportPlan plan = ImportPlan::Build(dm.db(), read, choices);
                    const int written = command.dryRun ? plan.toWrite() : BillImport::Write(dm, plan, command.file);
                    QTextStream out(stdout);
                    out << plan.summary(written, command.dryRun) << Qt::endl;
                    for (const QString &line : plan.skippedLines())
                        out << line << Qt::endl;
                }
            } catch (const DbError &e) {
                rc = fail(1, QStringLiteral("账本拒绝写入，什么也没有导入：%1").arg(e.message()));
            } catch (const MoneyOverflow &e) {
                rc = fail(1, QStringLiteral("什么也没有导入：%1").arg(e.message()));
            } catch (...) {
                // the book is closed and put at rest before the failure is told
                dm.Close();
                DataFile::LeaveAtRest(paths.dataFile());
                instance.release();
                throw;
            }
            dm.Close();
        }
    }
    DataFile::LeaveAtRest(paths.dataFile());
    instance.release();
    return rc;
}

} // namespace lumeno::app
