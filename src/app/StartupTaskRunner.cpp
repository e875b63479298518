/*
 * Runs the numbered start-up tasks on detached threads, one thread per worker list, and lets the
 * caller wait for all of them until a deadline. setTask fills slots of a shared table before Run
 * is called. Run parses each list into slot numbers and starts a thread that works through those
 * slots in order. It then waits on the condition variable until the count of unfinished workers
 * reaches zero or the deadline passes. All workers share the table, both mutexes and that count
 * through one State held by shared pointer. taskMutex lets only one task run at a time, whichever
 * thread it is on.
 */
#include "app/StartupTaskRunner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lumeno::app {

// The table and counters sit behind a shared pointer, so detached workers keep them alive after
// the runner is gone.
struct StartupTaskRunner::State {
    struct Slot {
        Task task;
        void *argument = nullptr;
        // -1 means no prerequisite. Workers also ignore any number outside 0..SlotCount-1 and run
        // the task without waiting.
        int prerequisite = -1;
        // Atomic because workers read other slots' flags outside any lock when they check a
        // prerequisite, and isDone reads it from the caller's thread.
        std::atomic<bool> done{false};
    };
    Slot table[SlotCount];
    std::mutex taskMutex; // one task at a time, whichever worker runs it
    std::mutex signalMutex;
    std::condition_variable signal; // a slot was done, or a worker finished
    // The number of workers still going. Run sets it to the list count, and each worker lowers it
    // under signalMutex when it reaches the end of its list.
    int unfinished = 0;
    bool failed = false;
};

StartupTaskRunner::StartupTaskRunner() : m_state(std::make_shared<State>()), m_lists(defaultWorkerLists()) {}

StartupTaskRunner::~StartupTaskRunner() = default;

QStringList StartupTaskRunner::defaultWorkerLists()
{
    return {QStringLiteral("6, 3, 11"), QStringLiteral("7, 2, 12"), QStringLiteral("1, 5, 10, 15"),
            QStringLiteral("4, 8, 14, 17"), QStringLiteral("0, 9, 13, 16")};
}

void StartupTaskRunner::setTask(int slot, Task task, void *argument, int prerequisite)
{
    // An out-of-range slot is ignored without notice, so the table stays unchanged.
    if (slot < 0 || slot >= SlotCount)
        return;
    m_state->table[slot].task = std::move(task);
    m_state->table[slot].argument = argument;
    m_state->table[slot].prerequisite = prerequisite;
}

void StartupTaskRunner::setWorkerLists(const QStringList &lists)
{
    m_lists = lists;
}

bool StartupTaskRunner::isDone(int slot) const
{
    // The range is checked first, so an out-of-range slot reads as not done instead of indexing
    // past the table.
    return slot >= 0 && slot < SlotCount && m_state->table[slot].done.load();
}

bool StartupTaskRunner::Run(std::chrono::milliseconds limit)
{
    // The deadline is fixed once, before any thread starts, so the limit also covers thread
    // start-up and the 10 ms pauses.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::shared_ptr<State> state = m_state;
    // Set before any thread starts, so no worker can lower it before it holds the full count. An
    // empty list still counts as a worker and finishes at once.
    state->unfinished = int(m_lists.size());

    for (const QString &list : m_lists) {
        std::vector<int> order;
        for (const QString &piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = piece.trimmed().toInt(&ok);
            // Pieces that are not integers or are out of range are dropped: with SlotCount 41, "6,
            // x, 50" gives the order {6}.
            if (ok && n >= 0 && n < SlotCount)
                order.push_back(n);
        }
        // Workers hold the shared state, so a worker still stuck in a task after the
        // limit never touches freed memory; the program ends around it.
        std::thread([state, order, deadline] {
            for (int n : order) {
                State::Slot &slot = state->table[n];
                const int pre = slot.prerequisite;
                // The flag is checked before the lock is taken, so a prerequisite that is already
                // done costs no wait.
                if (pre >= 0 && pre < SlotCount && !state->table[pre].done) {
                    std::unique_lock lock(state->signalMutex);
                    // With a predicate, wait_until returns false only when the deadline passes and
                    // the prerequisite is still not done. The worker then drops the rest of its
                    // list without lowering unfinished, so Run returns false too.
                    if (!state->signal.wait_until(lock, deadline, [&] { return state->table[pre].done.load(); }))
                        return; // the prerequisite never came: the runner times out
                }
                {
                    // Held for the whole task, so tasks from different lists never overlap.
                    std::lock_guard taskLock(state->taskMutex);
                    try {
                        // An empty task counts as done as soon as a worker reaches it.
                        if (slot.task)
                            slot.task(slot.argument);
                    } catch (...) {
                        std::lock_guard lock(state->signalMutex);
                        state->failed = true;
                        return; // a failed task stops its worker without counting it finished
                    }
                    // done is set after the task returns and while taskMutex is still held. The
                    // notify below wakes any worker waiting on this slot as a prerequisite.
                    slot.done = true;
                }
                state->signal.notify_all();
                // Every task is followed by a 10 ms pause, and the pause counts against the
                // deadline.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            {
                std::lock_guard lock(state->signalMutex);
                // Lowered under signalMutex, so Run's predicate and this change cannot interleave.
                --state->unfinished;
            }
            state->signal.notify_all();
        }).detach();
        // Threads start 10 ms apart, so with five lists the last one starts about 40 ms after the
        // first.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::unique_lock lock(state->signalMutex);
    // Returns true only if every worker reached the end of its list in time. A worker stopped by a
    // thrown task or a missed prerequisite keeps unfinished above zero, so this wait runs to the
    // deadline and returns false.
    return state->signal.wait_until(lock, deadline, [&] { return state->unfinished == 0; });
}

} // namespace lumeno::app
