#pragma once
// Reads a bill or statement on a worker thread, so that a file built to hold a reader
// holds neither the window nor the command line: the caller waits as long as it likes
// and may walk away from a read that does not end.

#include "core/import/BankTemplate.h"
#include "core/import/BillRow.h"

#include <memory>

namespace lumeno {

class BillReadJob
{
public:
    // Starts reading at once.
    BillReadJob(const QString &path, DayOrder order, const QList<BankTemplate> &templates);

    // Waits up to `milliseconds` for the read; true when it has ended.
    bool wait(int milliseconds);
    // The file as read; rethrows what the reader threw. Only once wait() said it ended.
    BillRead take();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace lumeno
