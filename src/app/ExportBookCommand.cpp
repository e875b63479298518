/*
 * Exports the book from the command line without touching the book itself. The options are checked
 * first, and a bad format, date or range ends with code 2 before any file is opened. Next the
 * book's folder is claimed, so that no other program can open the book while it is copied. The
 * copy goes into a temporary folder and is checked to be a book, brought to the current schema and
 * exported from there. Every outcome after the claim falls through to the release of the claim.
 */
#include "app/ExportBookCommand.h"

#include "app/SingleInstance.h"
#include "core/bookexport/BookExport.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/DbError.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace lumeno::app {

namespace {

int fail(int code, const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

// An empty text leaves the date invalid, which the export takes as no bound, and returns true; any
// other text must parse as yyyy-MM-dd, so "2024-1-31" fails.
bool readDate(const QString &text, QDate *date)
{
    if (text.isEmpty())
        return true;
    *date = QDate::fromString(text, Qt::ISODate);
    return date->isValid();
}

} // namespace

int RunExportBookCommand(const ExportBookCommand &command, const QString &dataDir, const QString &programDir,
                         const QString &programPath)
{
    BookExportOptions options;
    options.path = QFileInfo(command.file).absoluteFilePath();
    if (!BookExportOptions::formatFromKey(command.format, &options.format))
        return fail(2, QStringLiteral("请用 --format 指定格式：beancount、ledger、qif 或 csv"));
    if (!readDate(command.from, &options.from) || !readDate(command.to, &options.to))
        return fail(2, QStringLiteral("日期请写成 年-月-日，如 2024-01-31"));
    // A reversed range is refused only when both ends are given; equal dates pass, giving a single
    // day.
    if (options.from.isValid() && options.to.isValid() && options.to < options.from)
        return fail(2, QStringLiteral("--to 的日期早于 --from"));

    const DataPaths paths = DataPaths::resolve(dataDir, programDir);
    if (!QFileInfo::exists(paths.dataFile()))
        return fail(1, QStringLiteral("找不到账本：%1").arg(QDir::toNativeSeparators(paths.dataFile())));

    // The claim comes after the checks that need no book, so a wrong option never takes the lock.
    SingleInstance instance(paths.dir());
    switch (instance.claim()) {
    case SingleInstance::Claim::Claimed: break;
    case SingleInstance::Claim::Running:
        return fail(3, QStringLiteral("账本正由另一个程序打开（一个账本同时只能由一个程序使用）；请先关闭它，再导出"));
    case SingleInstance::Claim::Failed: return fail(1, instance.error());
    }

    // Each branch below only sets rc, so the release at the end runs however the export ends,
    // unless something other than DbError is thrown.
    int rc = 0;
    // The export reads a plain copy of the book: the book itself is never opened for writing.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("export.dat"));
    QString error;
    // A log beside the book means the last session did not close normally, so a copy could miss
    // its last changes; the user is told to open the program once first.
    if (DataFile::HasLog(paths.dataFile())) {
        rc = fail(1, QStringLiteral("账本上次没有正常关闭；请先用程序打开一次，再导出"));
    } else if (!scratch.isValid() || !DataFile::ReplaceFile(paths.dataFile(), copy, false, &error)
               || !DataFile::RestoreDataFile(copy)) {
        rc = fail(1, QStringLiteral("无法读取账本：%1").arg(error));
    } else if (DataFile::KindOf(copy) != DataFile::Kind::Book) {
        rc = fail(1, QStringLiteral("无法读取账本：不是本程序的数据文件，或由更新的版本建立"));
    } else {
        TDM dm(QStringLiteral("lumeno-export"));
        if (!dm.Connect(copy, &error)) {
            rc = fail(1, error);
        } else {
            try {
                // Older books get the columns the export reads; only the copy changes.
                Schema::Upgrade(dm.db(), programPath);
                Schema::EnsureColumns(dm.db());
                const BookExportResult result = BookExport::Run(dm.db(), options);
                if (result.ok())
                    QTextStream(stdout) << QStringLiteral("已导出 %1 笔到 %2")
                                               .arg(result.entries)
                                               .arg(QDir::toNativeSeparators(options.path))
                                        << Qt::endl;
                else
                    rc = fail(4, QStringLiteral("无法写入 %1：%2").arg(command.file, result.error));
            } catch (const DbError &e) {
                rc = fail(1, QStringLiteral("无法读取账本：%1").arg(e.message()));
            }
            // dm lives in an inner block, so it is closed and destroyed before scratch removes the
            // copy.
            dm.Close();
        }
    }
    instance.release();
    return rc;
}

} // namespace lumeno::app
