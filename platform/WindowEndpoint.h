#pragma once
// A window that other processes of this user can reach: a Unix socket in
// <runtime>/windows/ with a published record (WindowDirectory.h), or on Windows a
// hidden top-level window of the class with its window properties. Messages arrive on
// the endpoint's own listener thread, one at a time; the handler decides where the
// work runs. Peers of another user are refused before anything is read (on Windows,
// data blocks whose sender window is not of this user).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/WindowMessage.h"

namespace platform {

class WindowEndpoint {
  public:
    // Runs on the listener thread. `wantsReply` is true for a sent (not posted)
    // message; the returned value is then its answer.
    using Handler = std::function<int64_t(const WindowMessage& message, bool wantsReply)>;

    WindowEndpoint() = default;
    // Closes the endpoint.
    ~WindowEndpoint();
    WindowEndpoint(const WindowEndpoint&) = delete;
    WindowEndpoint& operator=(const WindowEndpoint&) = delete;

    // Creates <runtime>/windows/ when missing (private, as the runtime folder),
    // takes the next id, listens and publishes the record with `className` (may be
    // empty). False, with a message in *error (may be null), when anything fails or
    // the endpoint is open already.
    bool Open(const std::string& runtimeDir, const std::string& className, Handler handler,
              std::string* error);

    // Withdraws the record, stops the listener and waits for it. The handler is not
    // called after Close returns. Must not be called from inside the handler.
    void Close();

    bool IsOpen() const { return id_ != 0; }
    // The endpoint's id (its window handle); 0 when closed.
    uint64_t Id() const { return id_; }
    const std::string& RuntimeDir() const { return runtimeDir_; }

    // Sets or removes a property and republishes the record. Names and values are
    // printable characters without spaces; on Windows a value is a window property's
    // handle, so only a decimal number. False when closed or not written.
    bool SetProperty(const std::string& name, const std::string& value);
    bool RemoveProperty(const std::string& name);

  private:
    bool Publish();
    void Listen();
    void Serve(int connection);

    std::string runtimeDir_;
    std::string className_;
    Handler handler_;
    uint64_t id_ = 0;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::mutex mutex_;  // guards properties_ and the record file
    std::map<std::string, std::string> properties_;
    std::thread listener_;
    std::atomic<bool> closing_{false};  // Windows: Close has begun (any thread)
};

}  // namespace platform
