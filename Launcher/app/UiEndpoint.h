#pragma once
// A window endpoint whose messages are handled on the UI thread: the endpoint's
// listener posts each message there (AppContext::PostToUi of the given context). A sent message is
// answered once the UI thread has handled it, or with 0 after kUiAnswerWaitMs, so a
// busy UI thread never holds a sender longer than that.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Messages.h"
#include "platform/WindowEndpoint.h"

namespace orv {

class AppContext;

inline constexpr int kUiAnswerWaitMs = 1500;

class UiEndpoint {
  public:
    // UI thread: handles one message and returns its answer.
    using Handler = std::function<LParam(const platform::WindowMessage& message)>;

    explicit UiEndpoint(AppContext& context) : context_(context) {}
    ~UiEndpoint();
    UiEndpoint(const UiEndpoint&) = delete;
    UiEndpoint& operator=(const UiEndpoint&) = delete;

    // UI thread. Opens the endpoint (see platform::WindowEndpoint::Open).
    bool Open(const std::string& runtimeFolder, const std::string& className, Handler handler);
    // UI thread. Messages still queued for the UI thread are dropped; waiting
    // senders get 0.
    void Close();

    uint64_t Id() const { return endpoint_.Id(); }
    bool SetProperty(const std::string& name, const std::string& value) {
        return endpoint_.SetProperty(name, value);
    }
    bool RemoveProperty(const std::string& name) { return endpoint_.RemoveProperty(name); }

  private:
    struct Shared;
    AppContext& context_;
    std::shared_ptr<Shared> shared_;
    platform::WindowEndpoint endpoint_;
};

}  // namespace orv
