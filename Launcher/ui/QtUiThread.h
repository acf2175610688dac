#pragma once
// The UI thread on Qt: the GUI thread's event loop. Posted closures are queued
// invocations on it, repeated closures are timers. Run creates the QApplication when
// none exists yet (the launcher's case) and keeps it until this object is destroyed,
// so windows can still be closed after the loop has ended.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/UiThread.h"

class QApplication;
class QObject;

namespace orv {

class QtUiThread : public UiThread {
  public:
    // `onApplication` runs on the UI thread right after Run created the application
    // object (not when one existed already), before `onStart`.
    explicit QtUiThread(std::function<void()> onApplication = {});
    // Destroys the application object that Run created.
    ~QtUiThread() override;
    QtUiThread(const QtUiThread&) = delete;
    QtUiThread& operator=(const QtUiThread&) = delete;

    bool Post(Task task) override;
    // Called on the UI thread while it runs, the timer starts at once; otherwise it is
    // started by a posted closure.
    void PostRepeated(Task task, int64_t periodUs) override;
    // Runs once: a second call returns at once. Must be called on the thread that
    // owns (or is to own) the application object.
    void Run(Task onStart) override;
    void Quit() override;
    bool IsCurrent() const override;

  private:
    void StartTimer(Task task, int64_t periodUs);
    void QueueLocked(Task task);  // mutex_ held, receiver_ set

    std::function<void()> onApplication_;
    mutable std::mutex mutex_;
    std::vector<Task> pending_;    // posted before the loop existed
    QObject* receiver_ = nullptr;  // lives on the UI thread while Run runs
    bool ran_ = false;
    bool ended_ = false;
    std::atomic<bool> quitting_{false};
    std::atomic<std::thread::id> threadId_{};

    // The application object's arguments must outlive it.
    std::string programName_ = "launcher.exe";
    std::vector<char*> argv_;
    int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

}  // namespace orv
