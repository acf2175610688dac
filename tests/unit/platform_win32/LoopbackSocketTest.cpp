// The automation socket's transport on Windows: a loopback socket whose endpoint file
// holds the port and a token; only a peer that presents the token is served.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Win32Support.h"
#include "platform/FileRead.h"
#include "platform/UnixSocket.h"

namespace {

// Accepts the next connection, waiting up to ten seconds.
int AcceptWaiting(int listener) {
    // WaitUntil calls AcceptUnix every 10 ms. Negative results such as -EAGAIN keep it polling,
    // and if nothing connects within ten seconds fd is still negative.
    int fd = -1;
    w32test::WaitUntil([&] {
        fd = platform::AcceptUnix(listener);
        return fd >= 0;
    });
    return fd;
}

// Connects to the endpoint's port as a stranger would: without reading the token.
int ConnectWithout(const std::string& path, const std::string& firstLine) {
    // Only the "ORVLOOP1 <port>" start of the endpoint file is parsed, at most 256 bytes of it.
    // Whatever follows the port is never read, so the connection carries no token.
    std::string text;
    unsigned port = 0;
    if (!platform::ReadFileBounded(path, 256, &text) ||
        std::sscanf(text.c_str(), "ORVLOOP1 %u", &port) != 1) {
        return -1;
    }
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::closesocket(s);
        return -1;
    }
    ::send(s, firstLine.data(), int(firstLine.size()), 0);
    return int(s);
}

TEST(LoopbackSocket, TokenHolderIsServedWithTheLineProtocolIntact) {
    w32test::TempFolder temp;
    const std::string path = temp / L"automation ü.sock";
    // The listener is non-blocking, so with no peer waiting AcceptUnix returns -EAGAIN at once
    // instead of blocking.
    const int listener = platform::ListenUnixNonBlocking(path);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(platform::AcceptUnix(listener), -EAGAIN);

    // The deadline is absolute: NowMs() plus 5000 ms.
    const int client = platform::ConnectUnix(path, platform::NowMs() + 5000);
    ASSERT_GE(client, 0);
    // The line is written before the server accepts; it waits in the connection until read.
    ASSERT_TRUE(platform::WriteAll(client, "list\n", platform::NowMs() + 5000));
    const int served = AcceptWaiting(listener);
    ASSERT_GE(served, 0);
    // The peer check runs before any read. The bytes read afterwards show what it left for the
    // protocol.
    ASSERT_TRUE(platform::PeerIsSameUser(served));
    // The token is consumed; the first protocol line is what the server reads next.
    std::string got;
    // The bytes can arrive in pieces, so they are gathered until all 5 bytes of "list\n" are in.
    w32test::WaitUntil([&] {
        char buffer[64];
        const long n = platform::ReadAvailable(served, buffer, sizeof(buffer));
        if (n > 0) {
            got.append(buffer, std::size_t(n));
        }
        return got.size() >= 5;
    });
    EXPECT_EQ(got, "list\n");
    EXPECT_EQ(platform::WriteAvailable(served, "ok\n", 3), 3);
    platform::CloseFd(served);
    platform::CloseFd(client);
    platform::CloseFd(listener);
    // Once the endpoint file is removed, connecting fails at once with -ENOENT instead of waiting
    // for the 1000 ms deadline.
    EXPECT_TRUE(platform::RemoveSocketFile(path));
    EXPECT_EQ(platform::ConnectUnix(path, platform::NowMs() + 1000), -ENOENT);
}

// Three strangers are tried: a protocol line with no token, 64 '0' characters and a newline, and
// silence followed by closing. Each is accepted at the transport level but fails the peer check.
TEST(LoopbackSocket, PeersWithoutTheTokenAreRefused) {
    w32test::TempFolder temp;
    const std::string path = temp / L"a.sock";
    const int listener = platform::ListenUnixNonBlocking(path);
    ASSERT_GE(listener, 0);
    for (const std::string& line :
         {std::string("list\n"), std::string(64, '0') + "\n", std::string("")}) {
        const int stranger = ConnectWithout(path, line);
        ASSERT_GE(stranger, 0);
        if (line.empty()) {
            ::shutdown(SOCKET(stranger), SD_SEND);  // says nothing and closes
        }
        const int served = AcceptWaiting(listener);
        ASSERT_GE(served, 0);
        EXPECT_FALSE(platform::PeerIsSameUser(served)) << line;
        platform::CloseFd(served);
        ::closesocket(SOCKET(stranger));
    }
    platform::CloseFd(listener);
    platform::RemoveSocketFile(path);
}

TEST(LoopbackSocket, LiveEndpointIsKeptStaleOneReplacedForeignFileLeftAlone) {
    w32test::TempFolder temp;
    const std::string path = temp / L"b.sock";
    const int first = platform::ListenUnixNonBlocking(path);
    ASSERT_GE(first, 0);
    // While the first listener is open, a second listen on the same path fails.
    EXPECT_LT(platform::ListenUnixNonBlocking(path), 0) << "a live endpoint was taken over";
    platform::CloseFd(first);  // the file stays, as after a crash
    // The file is still there but nothing listens on it, so a new listen may take the path over.
    const int second = platform::ListenUnixNonBlocking(path);
    ASSERT_GE(second, 0) << "a stale endpoint file was not replaced";
    const int client = platform::ConnectUnix(path, platform::NowMs() + 5000);
    ASSERT_GE(client, 0);
    const int served = AcceptWaiting(second);
    ASSERT_GE(served, 0);
    EXPECT_TRUE(platform::PeerIsSameUser(served));
    platform::CloseFd(served);
    platform::CloseFd(client);
    platform::CloseFd(second);
    ASSERT_TRUE(platform::RemoveSocketFile(path));

    const std::filesystem::path foreign = temp.Path() / L"foreign.sock";
    // This plain text file was never written by a listener. Listening on it fails, removing it is
    // refused, and it is still there afterwards.
    std::ofstream(foreign) << "something else\n";
    EXPECT_LT(platform::ListenUnixNonBlocking(platform::win32::TextOf(foreign)), 0);
    EXPECT_FALSE(platform::RemoveSocketFile(platform::win32::TextOf(foreign)));
    EXPECT_TRUE(std::filesystem::exists(foreign));
}

}  // namespace
