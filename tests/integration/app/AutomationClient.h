#pragma once
// The test side of the automation socket: one request line, one answer line.
#include <chrono>
#include <string>
#include <thread>

#include "integration/app/ProcessWait.h"
#include "platform/UnixSocket.h"

namespace orvtest {

// Sends `request` and returns its answer line ("" when none came within 5 s).
inline std::string Exchange(int fd, const std::string& request) {
    if (!platform::WriteAll(fd, request + "\n", platform::NowMs() + 2000)) {
        return "";
    }
    std::string line;
    const int64_t deadline = platform::NowMs() + 5000;
    while (platform::NowMs() < deadline && line.find('\n') == std::string::npos) {
        char chunk[1024];
        const long got = platform::ReadAvailable(fd, chunk, sizeof(chunk));
        if (got > 0) {
            line.append(chunk, static_cast<std::size_t>(got));
        } else if (got != -EAGAIN) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return line.substr(0, line.find('\n'));
}

// Connects to the automation socket at `path` once the program listens there; -1 when
// it did not within WaitUntil's time.
inline int ConnectWhenListening(const std::string& path) {
    int fd = -1;
    WaitUntil([&] {
        fd = platform::ConnectUnix(path, platform::NowMs() + 100);
        return fd >= 0;
    });
    return fd;
}

}  // namespace orvtest
