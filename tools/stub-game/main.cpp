// ZEMA.exe, the stub game client: records its command line to argv.txt beside itself,
// holds the game's instance lock, opens its window endpoint ("_ORV_GAME_TW", class
// "UnityWndClass"), registers with the running launcher, and logs every message it
// receives to stub.log. It ends on SIGTERM/SIGINT or on the "exit" command.
//
// Commands come from "control.txt" beside the executable (write it elsewhere and
// rename it there; the stub takes it and deletes it), one per line:
//   register          register with the launcher again
//   ask               the three pre-download queries
//   ping              MSG_GAME_PING to the launcher
//   tray TITLE|TEXT   a tray notification block
//   exit              end
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "StubLog.h"
#include "app/Messages.h"
#include "app/WindowNames.h"
#include "platform/FileRead.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/RuntimeDir.h"
#include "platform/Signals.h"
#include "platform/TrayBlock.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"
#include "platform/WindowEndpoint.h"

namespace {

using stubgame::StubLog;

constexpr std::size_t kMaxControlBytes = 4096;
constexpr auto kControlPoll = std::chrono::milliseconds(50);

struct Stub {
    std::string runtime;
    platform::WindowEndpoint endpoint;
    StubLog* log = nullptr;

    // Sends `code` to the launcher's main window and logs the result.
    void SendToLauncher(const std::string& what, uint32_t code, uint64_t wParam, int64_t lParam,
                        const std::string& data = "") {
        const uint64_t launcher =
            platform::FindWindowByProperty(runtime, orv::kLauncherWindowProperty);
        platform::WindowMessage message;
        message.code = code;
        message.wParam = wParam;
        message.lParam = lParam;
        message.data = data;
        int64_t reply = 0;
        const int result = launcher == 0
                               ? platform::kWindowNotFound
                               : platform::SendWindowMessage(runtime, launcher, message, &reply);
        log->Write(what + " " + std::to_string(result) + " " + std::to_string(reply));
    }

    // Runs one command line; false for "exit".
    bool Command(const std::string& line) {
        if (line == "register") {
            SendToLauncher("register", orv::MSG_GAME_REGISTER, 0,
                           static_cast<int64_t>(endpoint.Id()));
        } else if (line == "ask") {
            SendToLauncher("ask-state", orv::MSG_GAME_ASK_PREDOWNLOAD, 0, 0);
            SendToLauncher("ask-size", orv::MSG_GAME_ASK_PREDOWNLOAD_SIZE, 0, 0);
            SendToLauncher("ask-speed", orv::MSG_GAME_ASK_PREDOWNLOAD_SPEED, 0, 0);
        } else if (line == "ping") {
            SendToLauncher("ping", orv::MSG_GAME_PING, 0, 0);
        } else if (line.rfind("tray ", 0) == 0) {
            const std::string text = line.substr(5);
            const std::size_t bar = text.find('|');
            platform::TrayNotification notification;
            notification.title = platform::Utf8ToUtf16(text.substr(0, bar));
            notification.text =
                platform::Utf8ToUtf16(bar == std::string::npos ? "" : text.substr(bar + 1));
            notification.flashWindow = endpoint.Id();
            SendToLauncher("tray", orv::MSG_COPYDATA, endpoint.Id(), 0,
                           platform::WriteTrayBlock(notification));
        } else if (line == "exit") {
            return false;
        } else if (!line.empty()) {
            log->Write("unknown-command " + line);
        }
        return true;
    }

    // Takes the control file when present; false when a command said "exit".
    bool PollControl(const std::string& path) {
        std::string text;
        if (!platform::ReadFileBounded(path, kMaxControlBytes, &text)) {
            return true;
        }
        std::remove(path.c_str());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            if (!Command(text.substr(start, end - start))) {
                return false;
            }
            start = end + 1;
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::atomic<bool> stop{false};
    // First, before any other thread: SIGTERM and SIGINT end the stub.
    platform::TerminationWatcher watcher([&stop] { stop = true; });

    const std::string folder = platform::ExecutableFolder();
    stubgame::WriteArguments(folder + "argv.txt", std::vector<std::string>(argv, argv + argc));
    StubLog log(folder + "stub.log");

    Stub stub;
    stub.log = &log;
    std::string error;
    if (!platform::EnsureRuntimeDir(&stub.runtime, &error)) {
        log.Write("error " + error);
        return 2;
    }
    platform::InstanceLock instance;
    if (!instance.TryAcquire(stub.runtime + "/" + orv::kGameInstanceName + ".lock")) {
        log.Write("instance-held");
        return 3;
    }
    auto handler = [&log](const platform::WindowMessage& message, bool) {
        log.Write("recv " + std::to_string(message.code) + " " + std::to_string(message.wParam) +
                  " " + std::to_string(message.lParam));
        return int64_t{1};
    };
    if (!stub.endpoint.Open(stub.runtime, orv::kGameWindowClass, handler, &error) ||
        !stub.endpoint.SetProperty(orv::kGameWindowProperty, std::to_string(stub.endpoint.Id()))) {
        log.Write("error " + error);
        return 4;
    }
    log.Write("ready " + std::to_string(stub.endpoint.Id()));
    stub.Command("register");

    const std::string control = folder + "control.txt";
    while (!stop && stub.PollControl(control)) {
        std::this_thread::sleep_for(kControlPoll);
    }
    stub.endpoint.Close();
    log.Write("exit");
    return 0;
}
