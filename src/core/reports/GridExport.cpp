/*
 * Maps the five export format numbers to their dialog names, extensions and writers, and writes a
 * rendered table to disk. Render picks the writer by format and returns its bytes, or nothing when
 * progress asks to stop. Write checks the format and the target, renders, and writes through
 * QSaveFile, so the target changes only on commit. The remaining functions give the texts a save
 * dialog shows around an export.
 */
#include "core/reports/GridExport.h"

#include "core/reports/DelimitedTextWriter.h"
#include "core/reports/HtmlWriter.h"
#include "core/reports/RtfWriter.h"
#include "core/reports/XlsWriter.h"

#include <QFileInfo>
#include <QSaveFile>

namespace lumeno {

QStringList GridExport::typeNames()
{
    return {QStringLiteral("Excel表格(*.XLS)"), QStringLiteral("HTML文档(*.HTM)"), QStringLiteral("RTF格式(*.RTF)"),
            QStringLiteral("纯文本文件(*.TXT)"), QStringLiteral("逗号分隔文本格式(*.CSV)")};
}

QString GridExport::filterText()
{
    QStringList parts;
    // Gives name and pattern pairs joined by '|', e.g. "Excel表格(*.XLS)|*.XLS|HTML文档(*.HTM)|*.HTM|"
    // and so on through CSV.
    for (int f = 1; f <= FormatCount; ++f)
        parts << typeNames()[f - 1] << QStringLiteral("*.") + extension(f).toUpper();
    return parts.join(QLatin1Char('|'));
}

QString GridExport::extension(int format)
{
    static const QStringList ext = {QStringLiteral("xls"), QStringLiteral("htm"), QStringLiteral("rtf"),
                                    QStringLiteral("txt"), QStringLiteral("csv")};
    // QStringList::value returns an empty string outside the list, so a format below 1 or above 5
    // has no extension; Write relies on this to reject such a format.
    return ext.value(format - 1);
}

QString GridExport::FileNameFor(const QString &chosen, int format)
{
    const QString ext = extension(format);
    // Only the last three characters are looked at, so "myxls" counts as having the
    // extension and "data.csv" with the worksheet format becomes "data.csv.xls".
    if (chosen.right(3).compare(ext, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + ext;
}

QString GridExport::ProposedName(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("未命名") : title;
}

QString GridExport::overwriteQuestion(const QString &path)
{
    return QStringLiteral("%1 已存在。\n要替换它吗?").arg(QFileInfo(path).fileName());
}

QString GridExport::failureText()
{
    return QStringLiteral("保存文件发生异常,请检查是否有重名文件并且该文件没有被打开!");
}

QString GridExport::failureCaption()
{
    return QStringLiteral("注意");
}

std::optional<QByteArray> GridExport::Render(int format, const ExportTable &table, const ExportProgress &progress)
{
    switch (format) {
    case Xls: return XlsWriter::Render(table, progress);
    case Htm: return HtmlWriter::Render(table, progress);
    case Rtf: return RtfWriter::Render(table, progress);
    case Txt: return DelimitedTextWriter::Render(table, DelimitedTextWriter::Style::Tabs, progress);
    case Csv: return DelimitedTextWriter::Render(table, DelimitedTextWriter::Style::Quoted, progress);
    // An unknown format renders as empty bytes rather than nothing, so it does not count as
    // cancelled.
    default: return QByteArray();
    }
}

GridExport::Result GridExport::Write(int format, const ExportTable &table, const QString &path,
                                     const ExportProgress &progress, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return Result::Failed;
    };
    if (extension(format).isEmpty())
        return fail(QStringLiteral("unknown export format %1").arg(format));
    // The new file is written beside the target and renamed over it only when complete,
    // so a failed or cancelled export never leaves a half-written file.
    // A file marked read-only is left alone even where the user could write it anyway.
    const QFileInfo target(path);
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        return fail(QStringLiteral("%1 is read-only").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Rendering starts only after the file has opened, so an unwritable target fails before any
    // work is done on the table.
    const std::optional<QByteArray> bytes = Render(format, table, progress);
    if (!bytes) {
        file.cancelWriting();
        return Result::Cancelled;
    }
    // A short write takes the error text before cancelling and then cancels the save, so an
    // existing target stays as it was.
    if (file.write(*bytes) != bytes->size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return Result::Written;
}

} // namespace lumeno
