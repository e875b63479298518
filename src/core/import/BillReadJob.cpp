/*
 * A detached worker thread reads the file and stores either the BillRead or the exception it threw
 * in a Shared block. The job and the thread own that block jointly. wait blocks on its condition
 * variable until the worker marks it done or the time runs out; take then returns the read or
 * rethrows the failure.
 */
#include "core/import/BillReadJob.h"

#include "core/import/BillReaders.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace lumeno {

struct BillReadJob::Shared {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<BillRead> read;
    std::exception_ptr failure;
    bool done = false;
};

BillReadJob::BillReadJob(const QString &path, DayOrder order, const QList<BankTemplate> &templates)
    : m_shared(std::make_shared<Shared>())
{
    // The worker holds its own share of the state: a caller that walks away leaves it to
    // finish alone.
    std::thread([shared = m_shared, path, order, templates] {
        std::optional<BillRead> read;
        std::exception_ptr failure;
        try {
            read = BillReaders::ReadFile(path, order, templates);
        } catch (...) {
            failure = std::current_exception();
        }
        // The lock is taken only after reading, so a caller in wait is not held up by the read
        // itself.
        const std::lock_guard lock(shared->mutex);
        shared->read = std::move(read);
        shared->failure = failure;
        shared->done = true;
        shared->ended.notify_all();
    }).detach();
}

bool BillReadJob::wait(int milliseconds)
{
    std::unique_lock lock(m_shared->mutex);
    // The predicate also covers a read that ended before wait began, and spurious wakeups.
    return m_shared->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_shared->done; });
}

BillRead BillReadJob::take()
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->failure)
        std::rethrow_exception(m_shared->failure);
    // The rows are moved out, so a second take gets an empty BillRead. A take before the read ends
    // also gets one.
    return m_shared->read ? std::move(*m_shared->read) : BillRead{};
}

} // namespace lumeno
