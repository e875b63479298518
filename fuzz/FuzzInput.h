#pragma once
// What every fuzz driver shares: the fuzzer's bytes as a file the readers see.

#include "core/import/BillReaders.h"

#include <QByteArray>
#include <QCoreApplication>

namespace lumeno::fuzz {

inline std::optional<BillFile> fileOf(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // for the text codecs and temporary files
    QString error;
    return BillReaders::Prepare(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), DayOrder::DayFirst,
                                &error);
}

} // namespace lumeno::fuzz
