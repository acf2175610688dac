#pragma once
// Helpers of the Windows platform tests: a private temporary folder (its name has
// non-ASCII letters, so every path through the layer is tested with them) and child
// processes of this test executable (see main.cpp for what a child can do).
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/win32/WideText.h"

namespace w32test {

class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        const std::wstring name = L"orv-w32 Ünï 游戏 " + std::to_wstring(::GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(++counter);
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The UTF-8 text of a path inside the folder, as the layer takes paths.
    std::string operator/(const std::wstring& name) const {
        return platform::win32::TextOf(path_ / name);
    }

  private:
    std::filesystem::path path_;
};

// A name no other test process uses at the same time.
inline std::string UniqueName(const std::string& what) {
    static int counter = 0;
    return "orvtest_" + what + "_" + std::to_string(::GetCurrentProcessId()) + "_" +
           std::to_string(++counter);
}

// Starts this test executable as a child with `args` (the first names what it does).
inline pid_t StartChild(const std::vector<std::string>& args) {
    return platform::StartProgram(platform::ExecutablePath(), args, "");
}

// Waits until `condition` holds, up to ten seconds; its last value.
template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A named event of the logon session that a child waits for before it ends.
class StopEvent {
  public:
    explicit StopEvent(const std::string& name)
        : name_(name),
          event_(::CreateEventW(nullptr, TRUE, FALSE,
                                (L"Local\\" + platform::win32::Widen(name)).c_str())) {}
    ~StopEvent() { Set(); }
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;
    const std::string& Name() const { return name_; }
    void Set() { ::SetEvent(event_.Get()); }

  private:
    std::string name_;
    platform::win32::OwnedHandle event_;
};

}  // namespace w32test
