// The automation socket itself: line cap, several peers, the socket file, other users.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "AutomationClient.h"
#include "support/TempDir.h"
#include "uikit/automation/AutomationServer.h"

namespace uikit {
namespace {

using orvtest::AutomationClient;

std::vector<QWidget*> NoWindows() {
    return {};
}

class AutomationSocket : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.Listen(path_, &error)) << error;
    }

    orvtest::TempDir dir_;
    const std::string path_ = dir_ / "automation.sock";
    AutomationServer server_{NoWindows};
};

TEST_F(AutomationSocket, TheSocketIsOursAloneAndGoesWithTheServer) {
    struct stat info {};
    ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    server_.Close();
    EXPECT_NE(::lstat(path_.c_str(), &info), 0);
}

TEST_F(AutomationSocket, ALineAtTheCapIsAnsweredALongerOneClosesItsConnection) {
    AutomationClient client(path_);
    ASSERT_TRUE(client.Connected());
    // Exactly 64 KiB without the newline: still a request.
    std::string request = R"({"cmd":"ping","pad":")";
    request += std::string(AutomationServer::kMaxLineBytes - request.size() - 2, 'x') + "\"}";
    ASSERT_EQ(request.size(), AutomationServer::kMaxLineBytes);
    EXPECT_TRUE(client.Ask(request)["ok"].asBool());

    ASSERT_TRUE(client.Send(std::string(AutomationServer::kMaxLineBytes + 1, 'x')));
    const std::string line = client.ReadLine();
    EXPECT_NE(line.find("line longer than 65536 bytes"), std::string::npos) << line;
    EXPECT_EQ(client.ReadLine(), "<closed>");

    // The server itself goes on.
    AutomationClient next(path_);
    EXPECT_TRUE(next.Ask(R"({"cmd":"ping"})")["ok"].asBool());
}

TEST_F(AutomationSocket, SeveralPeersAreAnsweredEachInTheOrderOfTheirRequests) {
    AutomationClient first(path_);
    AutomationClient second(path_);
    ASSERT_TRUE(
        first.Send("{\"cmd\":\"ping\",\"id\":1}\n{\"cmd\":\"nope\",\"id\":2}\r\n"
                   "{\"cmd\":\"windows\",\"id\":3}\n{\"cmd\":"));
    EXPECT_EQ(second.Ask(R"({"cmd":"ping","id":"b"})")["id"], "b");
    for (const char* expected : {"\"id\":1", "\"id\":2", "\"id\":3"}) {
        EXPECT_NE(first.ReadLine().find(expected), std::string::npos);
    }
    // The rest of the split request arrives later.
    ASSERT_TRUE(first.Send("\"ping\",\"id\":4}\n"));
    EXPECT_NE(first.ReadLine().find("\"id\":4"), std::string::npos);
}

TEST_F(AutomationSocket, ReplacesAStaleSocketButNeitherALiveOneNorAnotherFile) {
    std::string error;
    AutomationServer other(NoWindows);
    EXPECT_FALSE(other.Listen(path_, &error));
    EXPECT_NE(error.find(path_), std::string::npos);

    // A socket file left behind by a process that ended.
    const std::string stale = dir_ / "stale.sock";
    const int fd = platform::ListenUnix(stale);
    ASSERT_GE(fd, 0);
    platform::CloseFd(fd);
    EXPECT_TRUE(other.Listen(stale, &error)) << error;
    AutomationClient client(stale);
    EXPECT_TRUE(client.Ask(R"({"cmd":"ping"})")["ok"].asBool());

    const std::string plain = dir_ / "plain.sock";
    std::ofstream(plain) << "data";
    AutomationServer third(NoWindows);
    EXPECT_FALSE(third.Listen(plain, &error));
    std::ifstream in(plain);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "data");
}

// Connects as another user and reports what happened as the exit code.
enum PeerResult {
    kRefused = 0,
    kSwitchFailed = 10,
    kNoAccess = 20,
    kNoConnect = 21,
    kAnswered = 30,
    kNoAnswer = 31
};

pid_t StartOtherUserPeer(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    // Only async-signal-safe calls from here on.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(kSwitchFailed);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::_exit(errno == EACCES ? kNoAccess : kNoConnect);
    }
    static const char kPing[] = "{\"cmd\":\"ping\"}\n";
    (void)::send(fd, kPing, sizeof(kPing) - 1, MSG_NOSIGNAL);
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 3000) <= 0) {
        ::_exit(kNoAnswer);
    }
    char byte = 0;
    ::_exit(::recv(fd, &byte, 1, 0) > 0 ? kAnswered : kRefused);
}

// Runs the event loop until the peer has ended; its exit code, or -1.
int WaitPeer(pid_t pid) {
    const int64_t deadline = platform::NowMs() + 10000;
    int status = 0;
    while (platform::NowMs() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        orvtest::Pump(5);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

TEST(AutomationPeers, AnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    // A folder the other user may enter, so that only the socket's own checks stop it.
    orvtest::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir / "automation.sock";
    AutomationServer server(NoWindows);
    std::string error;
    ASSERT_TRUE(server.Listen(path, &error)) << error;

    // The socket's mode keeps the other user out...
    EXPECT_EQ(WaitPeer(StartOtherUserPeer(path)), kNoAccess);
    // ...and with the mode opened, the peer check closes the connection unanswered.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_EQ(WaitPeer(StartOtherUserPeer(path)), kRefused);

    AutomationClient same(path);
    EXPECT_TRUE(same.Ask(R"({"cmd":"ping"})")["ok"].asBool());
}

}  // namespace
}  // namespace uikit
