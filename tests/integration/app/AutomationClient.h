#pragma once
// The test side of the automation socket: one request line, one answer line.
#include <chrono>
#include <string>
#include <thread>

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

}  // namespace orvtest
