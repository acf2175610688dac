#pragma once
// A check that a function runs on the thread that owns its object (the worker or the
// UI thread). The owner is the thread that called Bind; until then, and after Unbind,
// every thread passes. A failed check prints where it failed and aborts. Built in
// where ORV_THREAD_CHECKS is set (the test builds); elsewhere it costs nothing.
#include <atomic>
#include <thread>

namespace orv {

class ThreadCheck {
  public:
    void Bind() { owner_ = std::this_thread::get_id(); }
    void Unbind() { owner_ = std::thread::id(); }
#ifdef ORV_THREAD_CHECKS
    void Check(const char* where) const;
#else
    void Check(const char*) const {}
#endif

  private:
    std::atomic<std::thread::id> owner_{};
};

}  // namespace orv
