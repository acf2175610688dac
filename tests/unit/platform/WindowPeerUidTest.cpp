// Endpoints refuse peers of another user, in both directions. Needs root to switch
// a forked child to another user; skipped otherwise.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/UnixSocket.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"
#include "platform/WindowEndpoint.h"
#include "support/TempDir.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

// Reads a value from the pipe within three seconds; false otherwise.
bool ReadWithin(int fd, uint64_t* value) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 3000) == 1 && ::read(fd, value, sizeof(*value)) == sizeof(*value);
}

// Exit status of the child, killing it when it does not end within five seconds.
int WaitChild(pid_t child) {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

void DropToNobody() {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(90);
    }
}

class WindowPeerUid : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to run a peer under another user id";
        }
        // The other user must be able to reach the sockets, so that the refusal
        // comes from the peer check and not from file permissions.
        ::chmod(dir_.path().c_str(), 0711);
        ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
    }
    orvtest::TempDir dir_;
    std::string runtime_ = dir_ / "rt";
};

TEST_F(WindowPeerUid, ClientOfAnotherUserIsRefused) {
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    // Forked before the endpoint's thread exists.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DropToNobody();
        uint64_t id = 0;
        if (!ReadWithin(pipes[0], &id)) {
            ::_exit(91);
        }
        // Our client refuses a receiver of another user by itself...
        int64_t reply = 0;
        if (SendWindowMessage(runtime_, id, WindowMessage{}, &reply, 1000) != kWindowRefused) {
            ::_exit(92);
        }
        // ...and a raw client that writes anyway gets the connection closed, no answer.
        // The receiver may close before the write, or after it without an answer.
        const int fd = ConnectUnix(WindowSocketPath(runtime_, id), NowMs() + 1000);
        if (fd < 0) {
            ::_exit(93);
        }
        if (!WriteAll(fd, EncodeFrame(FrameKind::Send, WindowMessage{}), NowMs() + 1000)) {
            ::_exit(0);
        }
        FrameKind kind = FrameKind::Post;
        WindowMessage answer;
        ::_exit(ReadFrame(fd, NowMs() + 2000, &kind, &answer) != 1 ? 0 : 94);
    }
    std::atomic<int> handled{0};
    WindowEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        runtime_, "",
        [&](const WindowMessage&, bool) {
            ++handled;
            return int64_t{1};
        },
        nullptr));
    ::chmod(runtime_.c_str(), 0711);
    ::chmod(WindowsFolder(runtime_).c_str(), 0711);
    ::chmod(WindowSocketPath(runtime_, endpoint.Id()).c_str(), 0777);
    const uint64_t id = endpoint.Id();
    ASSERT_EQ(::write(pipes[1], &id, sizeof(id)), static_cast<ssize_t>(sizeof(id)));
    EXPECT_EQ(WaitChild(child), 0);
    EXPECT_EQ(handled.load(), 0);
    // Our own user is served as usual.
    int64_t reply = 0;
    EXPECT_EQ(SendWindowMessage(runtime_, id, WindowMessage{}, &reply), kWindowOk);
    EXPECT_EQ(handled.load(), 1);
}

TEST_F(WindowPeerUid, EndpointOfAnotherUserIsNotTalkedTo) {
    ASSERT_EQ(::chown(runtime_.c_str(), kNobody, kNobody), 0);
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DropToNobody();
        std::atomic<int> handled{0};
        WindowEndpoint endpoint;
        if (!endpoint.Open(
                runtime_, "",
                [&](const WindowMessage&, bool) {
                    ++handled;
                    return int64_t{1};
                },
                nullptr)) {
            ::_exit(95);
        }
        ::chmod(WindowSocketPath(runtime_, endpoint.Id()).c_str(), 0777);
        uint64_t id = endpoint.Id();
        [[maybe_unused]] ssize_t put = ::write(ready[1], &id, sizeof(id));
        uint64_t finished = 0;
        ReadWithin(done[0], &finished);
        endpoint.Close();
        ::_exit(handled.load() == 0 ? 0 : 96);
    }
    uint64_t id = 0;
    ASSERT_TRUE(ReadWithin(ready[0], &id));
    int64_t reply = 0;
    EXPECT_EQ(SendWindowMessage(runtime_, id, WindowMessage{}, &reply), kWindowRefused);
    EXPECT_EQ(PostWindowMessage(runtime_, id, WindowMessage{}), kWindowRefused);
    // Its record is not ours either: it is not listed.
    EXPECT_TRUE(EnumerateWindows(runtime_).empty());
    const uint64_t finished = 1;
    ASSERT_EQ(::write(done[1], &finished, sizeof(finished)),
              static_cast<ssize_t>(sizeof(finished)));
    EXPECT_EQ(WaitChild(child), 0);
}

}  // namespace
}  // namespace platform
