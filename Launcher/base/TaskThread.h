#pragma once
// A named thread with a task queue: immediate, delayed and repeated closures, a start
// event and a small numeric id. The same loop can also run on the calling thread
// (the plain UI thread uses it that way).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace orv {

class TaskThread {
  public:
    using Task = std::function<void()>;

    TaskThread(std::string name, int id);
    // Stops the thread if it still runs.
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Starts a new thread. On it, `onStart` runs first; then the start event is
    // signalled and the loop runs. Start returns after the event, so every task that
    // `onStart` posted is already queued. `onStop` runs on the thread after the loop
    // has ended. False when the thread was already started (or the loop already ran).
    // Start, Stop and the destructor are called by the thread that owns this object.
    bool Start(Task onStart = {}, Task onStop = {});

    // Runs the same sequence (onStart, loop, onStop) on the calling thread and
    // returns when Quit() or Stop() ended the loop.
    void RunOnCurrentThread(Task onStart = {}, Task onStop = {});

    // Asks the loop to end after the task that is running now. Pending tasks are
    // dropped. Callable from any thread.
    void Quit();

    // Quit(), then waits for a started thread to finish (onStop included). Must not be
    // called on the thread itself.
    void Stop();

    // Queue a closure; false (and the closure is dropped) once the loop has ended or
    // is ending, or for an empty closure. Posting before the loop starts is fine.
    // Tasks run in posting order; delayed ones when their time comes. Callable from
    // any thread; tasks run without any lock held.
    bool Post(Task task);
    bool PostDelayed(Task task, int64_t delayUs);

    // Runs `task` every `periodUs` (first run one period from now) until the thread
    // stops or the task is cancelled. Runs never overlap; a run that takes too long
    // delays the next one, and missed runs are not caught up. Returns an id for
    // CancelRepeated, or 0 when dropped (also for a period <= 0).
    uint64_t PostRepeated(Task task, int64_t periodUs);
    // No further run starts after this returns. Callable from any thread, including
    // from inside the repeated task itself.
    void CancelRepeated(uint64_t id);

    // True on the thread that runs this loop.
    bool IsCurrent() const;
    const std::string& Name() const { return name_; }
    int Id() const { return id_; }

  private:
    struct Entry {
        Task task;
        int64_t periodUs = 0;  // 0: runs once
        uint64_t repeatId = 0;
    };
    void Loop(const Task& onStart, const Task& onStop);
    bool Schedule(Task task, int64_t delayUs, int64_t periodUs, uint64_t repeatId);
    void RunTasks();

    const std::string name_;
    const int id_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Keyed by (due time in µs, sequence number) so equal due times keep posting order.
    std::map<std::pair<int64_t, uint64_t>, Entry> queue_;
    uint64_t sequence_ = 0;
    uint64_t nextRepeatId_ = 1;
    bool running_ = false;
    bool quitting_ = false;
    bool ended_ = false;
    bool startSignalled_ = false;
    std::condition_variable started_;
    // The repeated task that is running now (0: none) and whether it was cancelled
    // meanwhile, so that it is not queued again.
    uint64_t runningRepeatId_ = 0;
    bool runningCancelled_ = false;
    std::thread::id threadId_;
    std::thread thread_;
};

}  // namespace orv
