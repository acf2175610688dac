/*
 * Runs a program to its end and reports its exit status, optionally sending the child's standard
 * output and error to a log file opened for appending. For a logged run, swapMutex is taken and
 * the process's own standard output and error handles are pointed at the log only while
 * StartProgram duplicates them for the child. They are restored before the wait. ProgramInPath
 * repeats StartProgram's lookup of a bare name without starting anything.
 */
#include "platform/ProgramRun.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/Process.h"
#include "platform/win32/WideText.h"

namespace platform {

namespace {

// StartProgram hands the child copies of our standard handles; while one is started,
// they are the log's. One run at a time swaps them.
std::mutex swapMutex;

// Points the process-wide standard output and error at the log for its lifetime and puts back the
// earlier handles on destruction; it must only live under swapMutex, since SetStdHandle changes
// state every thread sees.
class LogAsStandardOutput {
  public:
    explicit LogAsStandardOutput(HANDLE log)
        : output_(::GetStdHandle(STD_OUTPUT_HANDLE)), error_(::GetStdHandle(STD_ERROR_HANDLE)) {
        ::SetStdHandle(STD_OUTPUT_HANDLE, log);
        ::SetStdHandle(STD_ERROR_HANDLE, log);
    }
    ~LogAsStandardOutput() {
        ::SetStdHandle(STD_OUTPUT_HANDLE, output_);
        ::SetStdHandle(STD_ERROR_HANDLE, error_);
    }
    LogAsStandardOutput(const LogAsStandardOutput&) = delete;
    LogAsStandardOutput& operator=(const LogAsStandardOutput&) = delete;

  private:
    HANDLE output_;
    HANDLE error_;
};

}  // namespace

// argv[0] is the program and the rest its arguments; the result stays default when argv is empty,
// the log cannot be opened, or the start or the wait fails, and started, exited and status are set
// together only once WaitProgram gives a code from 0 to 255.
ProgramEnd RunProgram(const std::vector<std::string>& argv, const std::string& logPath) {
    ProgramEnd end;
    if (argv.empty()) {
        return end;
    }
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    pid_t child = -1;
    if (logPath.empty()) {
        child = StartProgram(argv[0], args, "");
    } else {
        // Appending: every write goes to the end, as O_APPEND does.
        win32::OwnedHandle log(::CreateFileW(win32::Widen(logPath).c_str(), FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!log.Valid()) {
            return end;
        }
        // The lock is declared before the swap, so the swap is destroyed first and the handles are
        // restored while the lock is still held.
        std::lock_guard<std::mutex> lock(swapMutex);
        LogAsStandardOutput swap(log.Get());
        child = StartProgram(argv[0], args, "");
    }
    if (child < 0) {
        return end;
    }
    // The wait runs outside the lock and after the restore, so other runs can start while this
    // child is running.
    const int status = WaitProgram(child);
    if (status < 0) {
        return end;
    }
    end.started = true;
    end.exited = true;
    end.status = status;
    return end;
}

// A name with a folder part gives false (e.g. "bin\\tool"); "tool" is checked as tool.exe in each
// PATH folder, while "tool.cmd" keeps its extension.
bool ProgramInPath(const std::string& program) {
    // As StartProgram looks a bare name up: PATH only, ".exe" added without an extension.
    std::filesystem::path name = win32::PathOf(program);
    if (name.empty() || name.has_parent_path()) {
        return false;
    }
    if (!name.has_extension()) {
        name += L".exe";
    }
    const wchar_t* path = ::_wgetenv(L"PATH");
    std::wstring rest = path == nullptr ? L"" : path;
    while (!rest.empty()) {
        const std::size_t end = rest.find(L';');
        const std::filesystem::path folder = rest.substr(0, end);
        rest = end == std::wstring::npos ? L"" : rest.substr(end + 1);
        std::error_code ec;
        // Relative or empty PATH entries are skipped, so the current folder is never searched; a
        // file-system error through ec counts as not found instead of throwing.
        if (folder.is_absolute() && std::filesystem::is_regular_file(folder / name, ec)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
