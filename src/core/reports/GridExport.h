#pragma once
// Saving a table to a file in one of the five export formats: the formats as the save
// dialog offers them, the rule that completes the chosen file name, and the writing
// itself, beside the target and renamed over it only when complete.

#include "core/reports/ExportProgress.h"
#include "core/reports/ExportTable.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lumeno {

class GridExport
{
public:
    // Numbers as the save dialog's type list counts them.
    enum Format { Xls = 1, Htm, Rtf, Txt, Csv };
    static constexpr int FormatCount = 5;

    enum class Result { Written, Cancelled, Failed };

    // "Excel表格(*.XLS)" ... in dialog order, and the same joined as one filter text.
    static QStringList typeNames();
    static QString filterText();
    static QString extension(int format); // "xls" ...

    // The file actually written when `chosen` is typed with a format: the extension is
    // added with a dot unless the name's last three characters already equal it, in any case.
    static QString FileNameFor(const QString &chosen, int format);
    // The name the dialog proposes for a title.
    static QString ProposedName(const QString &title);

    // The question asked before an existing file is written over, naming that file.
    static QString overwriteQuestion(const QString &path);
    // The warning every failed export shows, and its caption.
    static QString failureText();
    static QString failureCaption();

    // Writes the table; a failure leaves an existing file as it was, a cancel leaves no
    // new file. `error` receives the reason of a failure.
    static Result Write(int format, const ExportTable &table, const QString &path, const ExportProgress &progress = {},
                        QString *error = nullptr);
    // The file's bytes in memory; nothing when cancelled.
    static std::optional<QByteArray> Render(int format, const ExportTable &table, const ExportProgress &progress = {});
};

} // namespace lumeno
