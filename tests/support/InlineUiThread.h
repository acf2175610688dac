#pragma once
// A UI thread for tests: posted closures run at once on the posting thread, repeated
// ones never, and the loop is only its start closure.
#include "app/UiThread.h"

namespace orvtest {

class InlineUiThread : public orv::UiThread {
  public:
    bool Post(Task task) override {
        task();
        return true;
    }
    void PostRepeated(Task, int64_t) override {}
    void Run(Task onStart) override { onStart(); }
    void Quit() override {}
    bool IsCurrent() const override { return true; }
};

}  // namespace orvtest
