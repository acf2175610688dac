// Window endpoints between two processes: a child of this executable opens a window of
// its own class and property (ChildWindow.h); the test finds it as the launcher finds
// the game's and the second launcher finds the first, and talks to it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "ChildWindow.h"
#include "Win32Support.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"
#include "platform/WindowEndpoint.h"

namespace {

using platform::WindowMessage;

// A child window process for one test; it ends when the test does.
class ChildWindowProcess {
  public:
    ChildWindowProcess()
        : className_(w32test::UniqueName("class")),
          property_(w32test::UniqueName("property")),
          stop_(w32test::UniqueName("stop")),
          pid_(w32test::StartChild({"--window", className_, property_, stop_.Name()})) {
        w32test::WaitUntil([this] {
            id_ = platform::FindWindowByProperty("", property_);
            return id_ != 0;
        });
    }
    ~ChildWindowProcess() {
        stop_.Set();
        platform::WaitProgram(pid_);
    }
    int End() {
        stop_.Set();
        const int code = platform::WaitProgram(pid_);
        pid_ = -1;
        return code;
    }

    uint64_t Id() const { return id_; }
    pid_t Pid() const { return pid_; }
    const std::string& ClassName() const { return className_; }
    const std::string& Property() const { return property_; }

  private:
    std::string className_;
    std::string property_;
    w32test::StopEvent stop_;
    pid_t pid_;
    uint64_t id_ = 0;
};

WindowMessage Message(uint32_t code, uint64_t wParam = 0, int64_t lParam = 0,
                      std::string data = "") {
    WindowMessage message;
    message.code = code;
    message.wParam = wParam;
    message.lParam = lParam;
    message.data = std::move(data);
    return message;
}

TEST(WindowMessages, ChildWindowIsFoundByPropertyClassAndEnumeration) {
    ChildWindowProcess child;
    ASSERT_NE(child.Id(), 0u) << "the child's window never showed up";
    EXPECT_EQ(platform::FindWindowByClass("", child.ClassName()), child.Id());
    EXPECT_TRUE(platform::IsWindow("", child.Id()));

    bool listed = false;
    for (const platform::WindowRecord& record : platform::EnumerateWindows("")) {
        if (record.id == child.Id()) {
            listed = true;
            EXPECT_EQ(record.pid, child.Pid());
            EXPECT_EQ(record.className, child.ClassName());
            EXPECT_EQ(record.properties.at(child.Property()), std::to_string(child.Id()));
        }
    }
    EXPECT_TRUE(listed);

    ASSERT_EQ(child.End(), 0);
    EXPECT_FALSE(platform::IsWindow("", child.Id()));
    EXPECT_EQ(platform::FindWindowByProperty("", child.Property()), 0u);
    EXPECT_EQ(platform::SendWindowMessage("", child.Id(), Message(w32test::kEcho), nullptr, 500),
              platform::kWindowNotFound);
}

TEST(WindowMessages, SentMessagesAreAnsweredAndPostedOnesArriveInOrder) {
    ChildWindowProcess child;
    ASSERT_NE(child.Id(), 0u);
    int64_t reply = 0;
    ASSERT_EQ(platform::SendWindowMessage("", child.Id(), Message(w32test::kEcho, 40, 2), &reply),
              platform::kWindowOk);
    EXPECT_EQ(reply, 42);
    // A negative lParam keeps its sign across the process boundary.
    ASSERT_EQ(platform::SendWindowMessage("", child.Id(), Message(w32test::kEcho, 1, -5), &reply),
              platform::kWindowOk);
    EXPECT_EQ(reply, -4);

    for (int64_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(platform::PostWindowMessage("", child.Id(), Message(w32test::kPost, 0, i)),
                  platform::kWindowOk);
    }
    // Sent messages are handled before posted ones, so wait until the posts are in.
    EXPECT_TRUE(w32test::WaitUntil([&] {
        return platform::SendWindowMessage("", child.Id(), Message(w32test::kCountPosts), &reply) ==
                   platform::kWindowOk &&
               reply == 3 * 1000 + 6;
    })) << reply;
}

TEST(WindowMessages, DataBlocksTravelBothWaysUpToTheCap) {
    ChildWindowProcess child;
    ASSERT_NE(child.Id(), 0u);
    // The parent's own window, which the child's block is sent to.
    std::mutex mutex;
    std::string received;
    uint64_t sender = 0;
    platform::WindowEndpoint own;
    ASSERT_TRUE(own.Open(
        "", w32test::UniqueName("parent"),
        [&](const WindowMessage& message, bool) -> int64_t {
            std::lock_guard<std::mutex> lock(mutex);
            received = message.data;
            sender = message.wParam;
            return message.code == WM_COPYDATA ? 77 : 0;
        },
        nullptr));

    std::string block(platform::kMaxFrameData, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = char(i * 7);
    }
    int64_t reply = 0;
    ASSERT_EQ(platform::SendWindowMessage("", child.Id(), Message(WM_COPYDATA, own.Id(), 3, block),
                                          &reply),
              platform::kWindowOk);
    EXPECT_EQ(reply, w32test::DataDigest(block) + 3);

    ASSERT_EQ(
        platform::SendWindowMessage("", child.Id(), Message(w32test::kSendBack, own.Id()), &reply),
        platform::kWindowOk);
    EXPECT_EQ(reply, 77);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(received, w32test::kSendBackData);
        EXPECT_EQ(sender, child.Id());
    }

    // One byte over the cap is not sent at all.
    EXPECT_EQ(platform::SendWindowMessage("", child.Id(),
                                          Message(WM_COPYDATA, own.Id(), 0, block + "x"), &reply),
              platform::kWindowFailed);
}

// What the receiving window refuses whatever a sender does: blocks over the cap, blocks
// whose wParam names no window of this user, system messages it does not serve.
TEST(WindowMessages, ReceiverRefusesOversizedAndUnattributedBlocks) {
    std::atomic<int> handled{0};
    platform::WindowEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "", w32test::UniqueName("receiver"),
        [&](const WindowMessage&, bool) -> int64_t {
            ++handled;
            return 1;
        },
        nullptr));
    platform::WindowEndpoint sender;
    ASSERT_TRUE(sender.Open(
        "", "", [](const WindowMessage&, bool) { return int64_t{0}; }, nullptr));
    const HWND window = reinterpret_cast<HWND>(uintptr_t(endpoint.Id()));
    auto sendRaw = [&](uint64_t from, std::size_t size) {
        std::string bytes(size, 'b');
        COPYDATASTRUCT copy{0, DWORD(size), bytes.data()};
        return ::SendMessageW(window, WM_COPYDATA, WPARAM(from), reinterpret_cast<LPARAM>(&copy));
    };
    EXPECT_EQ(sendRaw(sender.Id(), 16), 1);
    EXPECT_EQ(handled.load(), 1);
    EXPECT_EQ(sendRaw(sender.Id(), platform::kMaxFrameData + 1), 0);
    EXPECT_EQ(sendRaw(0, 16), 0);
    EXPECT_EQ(sendRaw(0x7fff0001, 16), 0);  // no such window
    EXPECT_EQ(handled.load(), 1);

    // The client does not send system messages, and a WM_CLOSE from outside does not
    // close the endpoint.
    EXPECT_EQ(platform::PostWindowMessage("", endpoint.Id(), Message(WM_CLOSE)),
              platform::kWindowFailed);
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(platform::IsWindow("", endpoint.Id()));
    endpoint.Close();
    EXPECT_FALSE(platform::IsWindow("", endpoint.Id()));
}

TEST(WindowMessages, PropertiesAreWindowPropertiesHoldingNumbers) {
    platform::WindowEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "", "", [](const WindowMessage&, bool) { return int64_t{0}; }, nullptr));
    const std::string property = w32test::UniqueName("prop");
    const HWND window = reinterpret_cast<HWND>(uintptr_t(endpoint.Id()));
    ASSERT_TRUE(endpoint.SetProperty(property, std::to_string(endpoint.Id())));
    EXPECT_EQ(::GetPropW(window, platform::win32::Widen(property).c_str()), HANDLE(window));
    EXPECT_EQ(platform::FindWindowByProperty("", property), endpoint.Id());
    // A property holding another value does not mark the window.
    ASSERT_TRUE(endpoint.SetProperty(property, "12345"));
    EXPECT_EQ(platform::FindWindowByProperty("", property), 0u);
    for (const char* value : {"", "abc", "12 3", "-1", "99999999999999999999999"}) {
        EXPECT_FALSE(endpoint.SetProperty(property, value)) << value;
    }
    EXPECT_FALSE(endpoint.SetProperty("with space", "1"));
    ASSERT_TRUE(endpoint.RemoveProperty(property));
    EXPECT_EQ(::GetPropW(window, platform::win32::Widen(property).c_str()), nullptr);
}

}  // namespace
