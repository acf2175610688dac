/*
 * Runs the endpoint a child test process opens. It opens an endpoint of the given class and stores
 * the endpoint's own id in the given property. It then serves messages until the named stop event
 * is signalled or 30 seconds pass, and closes the endpoint. The handler answers each message code
 * with a value that the parent can check.
 */
#include "ChildWindow.h"

#include <atomic>

#include "platform/WindowClient.h"
#include "platform/WindowEndpoint.h"
#include "platform/win32/WideText.h"

namespace w32test {

int RunChildWindow(const std::string& className, const std::string& property,
                   const std::string& stopName) {
    // A manual-reset event, initially unset, in the Local namespace, so the parent can set it by
    // name.
    HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE,
                                 (L"Local\\" + platform::win32::Widen(stopName)).c_str());
    platform::WindowEndpoint endpoint;
    std::atomic<int64_t> posts{0};
    std::atomic<int64_t> postSum{0};
    auto handler = [&](const platform::WindowMessage& message, bool wantsReply) -> int64_t {
        switch (message.code) {
            case kEcho:
                return int64_t(message.wParam) + message.lParam;
            case kPost:
                // A kPost that is sent rather than posted is answered 0 but not counted.
                if (!wantsReply) {
                    ++posts;
                    postSum += message.lParam;
                }
                return 0;
            case kCountPosts:
                // For example, three posts with lParams 1, 2 and 4 answer 3007.
                return posts.load() * 1000 + postSum.load();
            case WM_COPYDATA:
                return DataDigest(message.data) + message.lParam;
            case kSendBack: {
                platform::WindowMessage block;
                block.code = WM_COPYDATA;
                block.wParam = endpoint.Id();
                block.lParam = 7;
                block.data = kSendBackData;
                int64_t reply = -1;
                const int rc = platform::SendWindowMessage("", message.wParam, block, &reply, 2000);
                // On failure the error code itself becomes the answer, so the parent sees which
                // step failed.
                return rc == platform::kWindowOk ? reply : rc;
            }
            default:
                return -100;
        }
    };
    // Any setup failure gives exit code 3. The property can only be set after Open, since it holds
    // the id.
    if (stop == nullptr || !endpoint.Open("", className, handler, nullptr) ||
        !endpoint.SetProperty(property, std::to_string(endpoint.Id()))) {
        return 3;
    }
    ::WaitForSingleObject(stop, 30000);
    endpoint.Close();
    ::CloseHandle(stop);
    return 0;
}

}  // namespace w32test
