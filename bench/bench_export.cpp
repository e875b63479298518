// Writes the large book that bench_book leaves in a folder in each of the four forms of
// the book export (Beancount, ledger journal, QIF, CSV) and measures each: reading the
// book in one read transaction and writing the file beside its target. With --check the
// files are then read by the programs that read them (bean-check, hledger), whose time is
// shown for comparison and is not part of the export.
//
// usage: bench_book folder && bench_export folder [--check]   (the book is copied)

#include "core/bookexport/BookExport.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

using namespace lumeno;

namespace {

QTextStream out(stdout);

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void check(const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        out << "  " << program << " is not installed" << Qt::endl;
        return;
    }
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(path, args);
    p.waitForFinished(-1);
    out << "  " << program << ' ' << args.join(QLatin1Char(' ')).section(QLatin1Char(' '), 0, 0) << ": exit "
        << p.exitCode() << " in " << QString::number(double(t.elapsed()) / 1000, 'f', 1) << " s";
    const QByteArray err = p.readAllStandardError().left(300);
    if (!err.isEmpty())
        out << "  " << QString::fromUtf8(err);
    out << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: bench_export folder [--check]   (a folder holding the book bench_book leaves there)" << Qt::endl;
        return 2;
    }
    const bool checks = argc > 2 && QByteArray(argv[2]) == "--check";
    QTemporaryDir temp;
    const DataPaths source(QString::fromLocal8Bit(argv[1]));
    const DataPaths paths(temp.path());
    if (!DataFile::ReplaceFile(source.dataFile(), paths.dataFile()) || !DataFile::RestoreDataFile(paths.dataFile())) {
        out << "no book in " << source.dir() << Qt::endl;
        return 1;
    }
    TDM dm;
    dm.Connect(paths.dataFile());
    const QSqlDatabase db = dm.db();
    Schema::Upgrade(db, QStringLiteral("bench"));
    Schema::EnsureColumns(db);
    out << sql::scalar(db, QStringLiteral("select count(*) from tFinaBatch")).toInt() << " batches, "
        << sql::scalar(db, QStringLiteral("select count(*) from tFinaDetail")).toInt() << " lines" << Qt::endl;

    for (const BookFormat format : {BookFormat::Beancount, BookFormat::Ledger, BookFormat::Qif, BookFormat::Csv}) {
        BookExportOptions options;
        options.format = format;
        options.path = temp.filePath(QStringLiteral("book.") + BookExportOptions::suffix(format));
        const double cpu = processCpuMs();
        QElapsedTimer t;
        t.start();
        const BookExportResult r = BookExport::Run(db, options);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        out << BookExportOptions::formatKey(format).leftJustified(10) << QString::number(ms, 'f', 0).rightJustified(7)
            << " ms (cpu " << QString::number(processCpuMs() - cpu, 'f', 0) << ")  "
            << QString::number(double(QFileInfo(options.path).size()) / (1024 * 1024), 'f', 1) << " MiB, "
            << r.entries << " entries" << (r.ok() ? "" : "  FAILED: ") << r.error << "   target < 5000 ms"
            << Qt::endl;
        if (!checks)
            continue;
        if (format == BookFormat::Beancount)
            check(QStringLiteral("bean-check"), {options.path});
        else if (format == BookFormat::Ledger)
            check(QStringLiteral("hledger"), {QStringLiteral("check"), QStringLiteral("-f"), options.path});
    }
    return 0;
}
