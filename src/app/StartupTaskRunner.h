#pragma once
// Runs the start-up tasks on five worker threads, one task at a time, while the caller
// waits at most a fixed time. A task may name another task that must be done first;
// the worker then waits for it rather than skipping the task.

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace lumeno::app {

class StartupTaskRunner
{
public:
    static constexpr int SlotCount = 41;
    using Task = std::function<void(void *)>;

    StartupTaskRunner();
    ~StartupTaskRunner();

    // Fills a slot; an empty task is marked done when a worker reaches it.
    void setTask(int slot, Task task, void *argument = nullptr, int prerequisite = -1);
    // The five task lists ("6, 3, 11" and so on); the program's own lists by default.
    void setWorkerLists(const QStringList &lists);
    static QStringList defaultWorkerLists();

    bool isDone(int slot) const;

    // Starts the workers and waits. True when every worker finished within `limit`;
    // false when the limit passed (a stalled or failed task), and the program must end.
    bool Run(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

private:
    struct State;
    std::shared_ptr<State> m_state;
    QStringList m_lists;
};

} // namespace lumeno::app
