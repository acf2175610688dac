#pragma once
// The UI thread as the core sees it: a loop that runs posted closures and repeated
// closures until it is told to quit. The toolkit provides the real one; the plain one
// serves the launcher without a user interface and the tests.
#include <cstdint>
#include <functional>

namespace orv {

class UiThread {
  public:
    using Task = std::function<void()>;
    virtual ~UiThread() = default;

    // Queue a closure for the UI thread; false (dropped) once the loop has ended.
    // Callable from any thread.
    virtual bool Post(Task task) = 0;

    // Runs `task` on the UI thread every `periodUs` until the loop ends.
    virtual void PostRepeated(Task task, int64_t periodUs) = 0;

    // Runs the loop on the calling thread until Quit(). `onStart` runs first on it.
    virtual void Run(Task onStart) = 0;

    // Ends the loop after the closure running now. Callable from any thread,
    // including before Run has started (the loop then ends at once).
    virtual void Quit() = 0;

    // True on the thread running the loop.
    virtual bool IsCurrent() const = 0;
};

}  // namespace orv
