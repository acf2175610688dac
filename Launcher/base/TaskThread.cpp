/*
 * Runs closures on one thread from a queue ordered by due time and then by sequence number, with
 * one mutex guarding the queue and all flags. Loop records the running thread, runs onStart,
 * signals `started_` so that Start can return, then RunTasks takes due entries one at a time, runs
 * each with the lock released and queues repeated ones again. Quit sets `quitting_` and empties
 * the queue; RunTasks then sets `ended_`, and Schedule refuses new work once either flag is set.
 * Closures are destroyed outside the lock, because a destructor may post.
 */
#include "base/TaskThread.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace orv {

namespace {

using Clock = std::chrono::steady_clock;

// One hour is the longest single wait; after waking, the loop checks the queue again, so a later
// due time is still reached.
constexpr int64_t kMaxWaitUs = int64_t(3600) * 1000 * 1000;

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// now + delay without overflowing for absurd delays.
int64_t DueAfter(int64_t now, int64_t delayUs) {
    // A delay of zero or less makes the task due at once. A delay that would overflow clamps to
    // the largest value and sorts last. For example, now 1000 and delay 500 give 1500.
    if (delayUs <= 0) {
        return now;
    }
    if (delayUs > std::numeric_limits<int64_t>::max() - now) {
        return std::numeric_limits<int64_t>::max();
    }
    return now + delayUs;
}

}  // namespace

TaskThread::TaskThread(std::string name, int id) : name_(std::move(name)), id_(id) {}

TaskThread::~TaskThread() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        // Destroyed by one of its own tasks: joining would deadlock.
        Quit();
        // Detaching means the std::thread destructor does not find a joinable thread, which would
        // call std::terminate.
        thread_.detach();
        return;
    }
    Stop();
}

bool TaskThread::Start(Task onStart, Task onStop) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // `running_` is reset only when thread creation fails, so after one loop has run, Start
        // returns false and RunOnCurrentThread does nothing.
        if (running_) {
            return false;
        }
        running_ = true;
    }
    try {
        thread_ = std::thread(
            [this, start = std::move(onStart), stop = std::move(onStop)] { Loop(start, stop); });
    } catch (const std::system_error&) {
        // The thread could not be created, so `running_` is cleared and a later Start can try
        // again.
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        return false;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // `startSignalled_` is set by Loop only after onStart has returned.
    started_.wait(lock, [this] { return startSignalled_; });
    return true;
}

void TaskThread::RunOnCurrentThread(Task onStart, Task onStop) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_) {
            return;
        }
        running_ = true;
    }
    Loop(onStart, onStop);
}

void TaskThread::Quit() {
    std::map<std::pair<int64_t, uint64_t>, Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quitting_ = true;
        // The swap takes all pending entries out under the lock and leaves the queue empty.
        dropped.swap(queue_);
    }
    wake_.notify_all();
    // `dropped` is destroyed here, outside the lock: a closure's destructor may post.
}

void TaskThread::Stop() {
    Quit();
    // Called from one of its own tasks, Stop only quits; joining the current thread would
    // deadlock.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

bool TaskThread::Post(Task task) {
    return Schedule(std::move(task), 0, 0, 0);
}

bool TaskThread::PostDelayed(Task task, int64_t delayUs) {
    return Schedule(std::move(task), delayUs, 0, 0);
}

uint64_t TaskThread::PostRepeated(Task task, int64_t periodUs) {
    // Ids start at 1 (`nextRepeatId_`), so 0 is free to mean "dropped".
    if (periodUs <= 0) {
        return 0;
    }
    uint64_t repeatId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        repeatId = nextRepeatId_++;
    }
    return Schedule(std::move(task), periodUs, periodUs, repeatId) ? repeatId : 0;
}

void TaskThread::CancelRepeated(uint64_t id) {
    if (id == 0) {
        return;
    }
    Task dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    // A running repeat is not in the queue, so the flag is what keeps RunTasks from queuing it
    // again.
    if (runningRepeatId_ == id) {
        runningCancelled_ = true;
        return;
    }
    // A repeated task has at most one queued entry at a time, so the first match is the only one.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->second.repeatId == id) {
            dropped = std::move(it->second.task);
            queue_.erase(it);
            break;
        }
    }
    // `dropped` is destroyed after the lock guard (declared later, released first).
}

bool TaskThread::IsCurrent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threadId_ == std::this_thread::get_id();
}

bool TaskThread::Schedule(Task task, int64_t delayUs, int64_t periodUs, uint64_t repeatId) {
    if (!task) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both flags are false before the loop starts, so early posts are accepted and wait in the
        // queue.
        if (quitting_ || ended_) {
            return false;
        }
        // The increasing sequence number keeps posting order among entries with the same due time.
        const int64_t due = DueAfter(NowUs(), delayUs);
        queue_.emplace(std::make_pair(due, sequence_++),
                       Entry{std::move(task), periodUs, repeatId});
    }
    wake_.notify_all();
    return true;
}

void TaskThread::Loop(const Task& onStart, const Task& onStop) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before onStart, so IsCurrent is already true inside onStart.
        threadId_ = std::this_thread::get_id();
    }
    if (onStart) {
        onStart();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        startSignalled_ = true;
    }
    started_.notify_all();
    RunTasks();
    if (onStop) {
        onStop();
    }
    // A later thread may get the same id; this loop no longer runs anywhere.
    std::lock_guard<std::mutex> lock(mutex_);
    threadId_ = std::thread::id();
}

void TaskThread::RunTasks() {
    while (true) {
        Entry entry;
        int64_t due = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // With an empty queue, the loop sleeps until Schedule or Quit notifies; otherwise it
            // sleeps until the first due time. Spurious wake-ups just go round again.
            while (!quitting_) {
                if (queue_.empty()) {
                    wake_.wait(lock);
                    continue;
                }
                const int64_t first = queue_.begin()->first.first;
                const int64_t now = NowUs();
                if (first <= now) {
                    break;
                }
                // Capped so that a far-off due time cannot overflow the clock arithmetic.
                wake_.wait_for(lock, std::chrono::microseconds(std::min(first - now, kMaxWaitUs)));
            }
            if (quitting_) {
                ended_ = true;
                break;
            }
            auto it = queue_.begin();
            due = it->first.first;
            entry = std::move(it->second);
            queue_.erase(it);
            runningRepeatId_ = entry.repeatId;
            // A one-shot task has repeatId 0, so `runningRepeatId_` then matches no cancel
            // request.
            runningCancelled_ = false;
        }
        // No lock is held here, so the task may post, cancel or quit without deadlocking.
        entry.task();
        std::lock_guard<std::mutex> lock(mutex_);
        if (entry.periodUs > 0 && !runningCancelled_ && !quitting_) {
            // Missed periods are skipped rather than run in a burst.
            const int64_t now = NowUs();
            // The next run is counted from the previous due time and not from the end of the run.
            // With period 100 and due 1000, a run ending at 1350 gives 1100, which is raised to
            // 1350.
            int64_t next = DueAfter(due, entry.periodUs);
            if (next < now) {
                next = now;
            }
            queue_.emplace(std::make_pair(next, sequence_++), std::move(entry));
        }
        runningRepeatId_ = 0;
        // A task that is not queued again is destroyed below, after the lock is released.
    }
}

}  // namespace orv
