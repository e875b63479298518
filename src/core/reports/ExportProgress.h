#pragma once
// How a writer tells how far it has come; returning false asks it to stop, and the
// file it was writing is then dropped.

#include <QtGlobal>
#include <functional>

namespace lumeno {

using ExportProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Asked by the writers at every row; tells the caller only every few hundred rows, so
// that a fast writer is not slowed down by the one watching it.
inline bool ContinueExport(const ExportProgress &progress, qsizetype done, qsizetype total)
{
    return !progress || (done % 256) != 0 || progress(done, total);
}

} // namespace lumeno
