#pragma once
// The container of an Excel 97-2003 workbook: a compound file (version 3, 512-byte
// sectors) holding one stream in its root storage. Spreadsheet programs look for the
// workbook as the stream "Workbook" inside such a file.

#include <QByteArray>
#include <QString>

namespace lumeno {

class CompoundFile
{
public:
    // A whole file holding `stream` under `name`. Streams shorter than the mini-stream
    // cut-off (4096 bytes) are padded up to it, so the file needs no mini stream.
    static QByteArray Build(const QString &name, const QByteArray &stream);
};

} // namespace lumeno
