#pragma once
// A UI thread without a toolkit: the task loop of TaskThread run on the calling thread.
#include "app/UiThread.h"
#include "base/TaskThread.h"

namespace orv {

class PlainUiThread : public UiThread {
  public:
    PlainUiThread() : loop_("MainThread", 0) {}
    bool Post(Task task) override { return loop_.Post(std::move(task)); }
    void PostRepeated(Task task, int64_t periodUs) override {
        loop_.PostRepeated(std::move(task), periodUs);
    }
    void Run(Task onStart) override { loop_.RunOnCurrentThread(std::move(onStart)); }
    void Quit() override { loop_.Quit(); }
    bool IsCurrent() const override { return loop_.IsCurrent(); }

  private:
    TaskThread loop_;
};

}  // namespace orv
