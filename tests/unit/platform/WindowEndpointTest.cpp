// Window endpoints inside one process (and one forked child for the stale case).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"
#include "platform/WindowEndpoint.h"
#include "support/TempDir.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Collects what an endpoint received; waits are bounded.
class Inbox {
  public:
    // The callback records each message under the lock, wakes waiters and replies with `answer`,
    // ignoring whether a reply is wanted. It captures this, so each test declares the Inbox before
    // its endpoints and it outlives them.
    WindowEndpoint::Handler Handler(int64_t answer = 0) {
        return [this, answer](const WindowMessage& message, bool) {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(message);
            changed_.notify_all();
            return answer;
        };
    }
    // Returns false if three seconds pass first.
    bool WaitCount(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 3s, [&] { return messages_.size() >= count; });
    }
    // Returns a copy, so callers read it without holding the lock.
    std::vector<WindowMessage> Messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<WindowMessage> messages_;
};

// Each test gets a fresh temporary runtime directory, so records from one test never show up in
// another.
class WindowEndpoints : public ::testing::Test {
  protected:
    std::string Runtime() const { return dir_.path(); }
    orvtest::TempDir dir_;
};

// Ids grow in creation order, and enumeration and lookups follow that order.
TEST_F(WindowEndpoints, EnumerateAndFindInCreationOrder) {
    Inbox inbox;
    WindowEndpoint first, second, third;
    ASSERT_TRUE(first.Open(Runtime(), "UnityWndClass", inbox.Handler(), nullptr));
    ASSERT_TRUE(second.Open(Runtime(), "Other", inbox.Handler(), nullptr));
    ASSERT_TRUE(third.Open(Runtime(), "UnityWndClass", inbox.Handler(), nullptr));
    EXPECT_LT(first.Id(), second.Id());
    EXPECT_LT(second.Id(), third.Id());

    // A property counts only when it holds the endpoint's own id.
    ASSERT_TRUE(second.SetProperty("_ORV_GAME_TW", std::to_string(first.Id())));
    // The second endpoint's property holds another endpoint's id, so only the third one matches.
    ASSERT_TRUE(third.SetProperty("_ORV_GAME_TW", std::to_string(third.Id())));
    // A name containing a space is refused.
    EXPECT_FALSE(third.SetProperty("bad name", "1"));

    const std::vector<WindowRecord> all = EnumerateWindows(Runtime());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, first.Id());
    EXPECT_EQ(all[1].id, second.Id());
    EXPECT_EQ(all[2].id, third.Id());
    EXPECT_EQ(all[0].pid, static_cast<int>(::getpid()));
    EXPECT_EQ(FindWindowByProperty(Runtime(), "_ORV_GAME_TW"), third.Id());
    // 0 means no match.
    EXPECT_EQ(FindWindowByProperty(Runtime(), "_ORV_LAUNCHER_TW"), 0u);
    // Two endpoints share this class, and the earliest wins.
    EXPECT_EQ(FindWindowByClass(Runtime(), "UnityWndClass"), first.Id());
    EXPECT_EQ(FindWindowByClass(Runtime(), "Missing"), 0u);

    ASSERT_TRUE(third.RemoveProperty("_ORV_GAME_TW"));
    EXPECT_EQ(FindWindowByProperty(Runtime(), "_ORV_GAME_TW"), 0u);

    const uint64_t closed = first.Id();
    EXPECT_TRUE(IsWindow(Runtime(), closed));
    // Closing removes the endpoint from the directory; id 0 is never a window.
    first.Close();
    EXPECT_FALSE(IsWindow(Runtime(), closed));
    EXPECT_FALSE(IsWindow(Runtime(), 0));
    // With the first closed, the third is now the earliest match.
    EXPECT_EQ(FindWindowByClass(Runtime(), "UnityWndClass"), third.Id());
    EXPECT_EQ(EnumerateWindows(Runtime()).size(), 2u);
}

TEST_F(WindowEndpoints, PostAndSendDeliverTheMessage) {
    Inbox inbox;
    WindowEndpoint endpoint;
    // The handler replies 77, which only the send can carry back.
    ASSERT_TRUE(endpoint.Open(Runtime(), "", inbox.Handler(77), nullptr));

    WindowMessage message;
    message.code = 2525;
    message.wParam = 3;
    message.lParam = -9;
    message.data = std::string(2696, 'b');
    EXPECT_EQ(PostWindowMessage(Runtime(), endpoint.Id(), message), kWindowOk);
    int64_t reply = 0;
    message.code = 2532;
    EXPECT_EQ(SendWindowMessage(Runtime(), endpoint.Id(), message, &reply), kWindowOk);
    EXPECT_EQ(reply, 77);

    // The test expects the posted message to be handled before the sent one.
    ASSERT_TRUE(inbox.WaitCount(2));
    const std::vector<WindowMessage> got = inbox.Messages();
    EXPECT_EQ(got[0].code, 2525u);
    EXPECT_EQ(got[0].wParam, 3u);
    EXPECT_EQ(got[0].lParam, -9);
    EXPECT_EQ(got[0].data.size(), 2696u);
    EXPECT_EQ(got[1].code, 2532u);

    // Nobody there: not found at once.
    EXPECT_EQ(SendWindowMessage(Runtime(), endpoint.Id() + 100, message, &reply), kWindowNotFound);
    // Id 0 fails outright rather than being looked up.
    EXPECT_EQ(PostWindowMessage(Runtime(), 0, message), kWindowFailed);
}

// The handler blocks until released or five seconds pass, so a 200 ms send must time out and leave
// the reply untouched.
TEST_F(WindowEndpoints, SendTimesOutWhenTheHandlerDoesNotAnswer) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    WindowEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        Runtime(), "",
        [&](const WindowMessage&, bool) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait_for(lock, 5s, [&] { return release; });
            return int64_t{1};
        },
        nullptr));

    const auto start = std::chrono::steady_clock::now();
    int64_t reply = -1;
    EXPECT_EQ(SendWindowMessage(Runtime(), endpoint.Id(), WindowMessage{}, &reply, 200),
              kWindowTimedOut);
    const auto took = std::chrono::steady_clock::now() - start;
    // The 190 ms floor allows a little clock slack below the 200 ms timeout.
    EXPECT_GE(took, 190ms);
    EXPECT_LT(took, 2s);
    EXPECT_EQ(reply, -1);
    {
        // Releasing lets the blocked handler return instead of sitting out its five seconds.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
}

// A forked child leaks an open endpoint and ends with _exit, which runs no destructors, so its
// record stays behind. A pipe carries the child's id back to the parent.
TEST_F(WindowEndpoints, ALeftOverRecordOfADeadProcessIsRemoved) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child publishes an endpoint and dies without closing it.
        ::close(ready[0]);
        auto* endpoint = new WindowEndpoint;
        const bool opened = endpoint->Open(Runtime(), "UnityWndClass", nullptr, nullptr);
        const uint64_t id = opened ? endpoint->Id() : 0;
        // A failed open sends 0, which the parent rejects.
        [[maybe_unused]] ssize_t put = ::write(ready[1], &id, sizeof(id));
        ::_exit(0);
    }
    ::close(ready[1]);
    uint64_t id = 0;
    ASSERT_EQ(::read(ready[0], &id, sizeof(id)), static_cast<ssize_t>(sizeof(id)));
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_NE(id, 0u);

    const std::string record = WindowsFolder(Runtime()) + "/" + std::to_string(id) + ".rec";
    ASSERT_TRUE(std::filesystem::exists(record));
    // The record's pid is dead, so it is not a window, and once enumeration has run both the
    // record and the socket file are gone.
    EXPECT_FALSE(IsWindow(Runtime(), id));
    EXPECT_TRUE(EnumerateWindows(Runtime()).empty());
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(std::filesystem::exists(WindowSocketPath(Runtime(), id)));

    // A new endpoint still gets a later id.
    WindowEndpoint next;
    ASSERT_TRUE(next.Open(Runtime(), "", nullptr, nullptr));
    // The dead endpoint's id is not handed out again.
    EXPECT_GT(next.Id(), id);
}

// A symlink named 900.rec points at the live record, and 901.rec holds no valid record.
// Enumeration lists neither of them.
TEST_F(WindowEndpoints, RecordsOfOtherFilesAreIgnored) {
    WindowEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open(Runtime(), "A", nullptr, nullptr));
    const std::string folder = WindowsFolder(Runtime());
    // A link and a malformed record are skipped, not followed or trusted.
    std::filesystem::create_symlink(folder + "/" + std::to_string(endpoint.Id()) + ".rec",
                                    folder + "/900.rec");
    {
        FILE* f = std::fopen((folder + "/901.rec").c_str(), "w");
        std::fputs("junk\n", f);
        std::fclose(f);
    }
    const std::vector<WindowRecord> all = EnumerateWindows(Runtime());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, endpoint.Id());
    EXPECT_FALSE(IsWindow(Runtime(), 900));
}

}  // namespace
}  // namespace platform
