#include "app/UiEndpoint.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/AppContext.h"

namespace orv {

// What the listener thread and the closures on the UI thread share; it outlives the
// endpoint while closures are queued.
struct UiEndpoint::Shared {
    std::mutex mutex;
    std::condition_variable answered;
    bool closed = false;
    Handler handler;  // called on the UI thread only
};

namespace {

struct Pending {
    bool done = false;
    LParam value = 0;
};

}  // namespace

UiEndpoint::~UiEndpoint() {
    Close();
}

bool UiEndpoint::Open(const std::string& runtimeFolder, const std::string& className,
                      Handler handler) {
    Close();
    auto shared = std::make_shared<Shared>();
    shared->handler = std::move(handler);
    AppContext& context = context_;
    auto onMessage = [shared, &context](const platform::WindowMessage& message, bool wantsReply) {
        auto pending = std::make_shared<Pending>();
        const bool posted = context.PostToUi([shared, pending, message] {
            bool closed = false;
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                closed = shared->closed;
            }
            // Close runs on this thread too, so the handler cannot go away meanwhile.
            const LParam value = closed ? 0 : shared->handler(message);
            std::lock_guard<std::mutex> lock(shared->mutex);
            pending->value = value;
            pending->done = true;
            shared->answered.notify_all();
        });
        if (!posted || !wantsReply) {
            return LParam{0};
        }
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->answered.wait_for(lock, std::chrono::milliseconds(kUiAnswerWaitMs),
                                  [&] { return pending->done || shared->closed; });
        return pending->done ? pending->value : LParam{0};
    };
    if (!endpoint_.Open(runtimeFolder, className, std::move(onMessage), nullptr)) {
        return false;
    }
    shared_ = std::move(shared);
    return true;
}

void UiEndpoint::Close() {
    if (shared_) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->closed = true;
        shared_->answered.notify_all();
    }
    endpoint_.Close();
    shared_.reset();
}

}  // namespace orv
