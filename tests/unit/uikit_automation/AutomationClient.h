#pragma once
// The test's side of the automation socket, in the server's own thread: every wait
// keeps the event loop running so the server can answer, and ends after a few seconds.
#include <json/reader.h>
#include <json/writer.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/UnixSocket.h"

namespace orvtest {

class AutomationClient {
  public:
    explicit AutomationClient(const std::string& path)
        : fd_(platform::ConnectUnix(path, platform::NowMs() + 2000)) {}
    ~AutomationClient() { platform::CloseFd(fd_); }
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    bool Connected() const { return fd_ >= 0; }

    bool Send(const std::string& bytes) {
        return platform::WriteAll(fd_, bytes, platform::NowMs() + 2000);
    }

    // The next answer line; "<closed>" when the server closed, "<timeout>" otherwise.
    std::string ReadLine() {
        const int64_t deadline = platform::NowMs() + 5000;
        while (platform::NowMs() < deadline) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            QCoreApplication::processEvents();
            char chunk[4096];
            const long got = platform::ReadAvailable(fd_, chunk, sizeof(chunk));
            if (got > 0) {
                buffer_.append(chunk, static_cast<std::size_t>(got));
            } else if (got != -EAGAIN) {
                return "<closed>";
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return "<timeout>";
    }

    // Sends one request line and parses its answer (null when it is not JSON).
    Json::Value Ask(const std::string& request) {
        Json::Value answer;
        if (!Send(request + "\n")) {
            return answer;
        }
        const std::string line = ReadLine();
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(line.data(), line.data() + line.size(), &answer, &errors)) {
            answer = Json::Value(line);
        }
        return answer;
    }

  private:
    int fd_;
    std::string buffer_;
};

// Runs the event loop for a moment (lets the server accept and answer).
inline void Pump(int ms = 50) {
    const int64_t end = platform::NowMs() + ms;
    while (platform::NowMs() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace orvtest
