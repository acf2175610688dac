#include "platform/Process.h"

#include <windows.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/Paths.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

// The process handles of started children until they are waited for, so an exit code
// is never lost and a pid reused by another process is never waited for.
std::mutex childrenMutex;
std::map<pid_t, HANDLE> children;  // guarded by childrenMutex

bool HasSeparator(const std::wstring& program) {
    return program.find_first_of(L"\\/") != std::wstring::npos;
}

// A program name without a folder looked up in PATH (only there, never in the current
// folder), with ".exe" added when it has no extension; "" when none is found.
std::filesystem::path SearchPath(const std::wstring& program) {
    const wchar_t* path = ::_wgetenv(L"PATH");
    std::filesystem::path name(program);
    if (!name.has_extension()) {
        name += L".exe";
    }
    std::wstring rest = path == nullptr ? L"" : path;
    while (!rest.empty()) {
        const std::size_t end = rest.find(L';');
        const std::wstring folder = rest.substr(0, end);
        rest = end == std::wstring::npos ? L"" : rest.substr(end + 1);
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code ec;
        if (!folder.empty() && candidate.is_absolute() &&
            std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

// Inheritable copies of our standard handles, the only handles a child receives.
class StandardHandles {
  public:
    StandardHandles() {
        for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
            HANDLE own = ::GetStdHandle(which);
            HANDLE copy = nullptr;
            if (own != nullptr && own != INVALID_HANDLE_VALUE &&
                ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                                  DUPLICATE_SAME_ACCESS) != 0) {
                copies_.push_back(copy);
            } else {
                copy = nullptr;
            }
            slots_.push_back(copy);
        }
    }
    ~StandardHandles() {
        for (HANDLE copy : copies_) {
            ::CloseHandle(copy);
        }
    }
    StandardHandles(const StandardHandles&) = delete;
    StandardHandles& operator=(const StandardHandles&) = delete;

    std::vector<HANDLE>& List() { return copies_; }
    HANDLE Slot(int index) const { return slots_[std::size_t(index)]; }

  private:
    std::vector<HANDLE> copies_;
    std::vector<HANDLE> slots_;
};

}  // namespace

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder) {
    const std::wstring wideProgram = win32::Widen(program);
    if (wideProgram.empty()) {
        return -1;
    }
    // A relative path names a file below our current directory, not below `folder`.
    const std::filesystem::path path =
        HasSeparator(wideProgram) ? win32::PathOf(AbsolutePath(program)) : SearchPath(wideProgram);
    std::vector<std::wstring> wideArgs;
    for (const std::string& arg : args) {
        wideArgs.push_back(win32::Widen(arg));
    }
    std::wstring line;
    if (path.empty() || !win32::BuildCommandLine(wideProgram, wideArgs, &line)) {
        return -1;
    }
    StandardHandles handles;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    const bool inherit = !handles.List().empty() && size != 0 &&
                         ::InitializeProcThreadAttributeList(list, 1, 0, &size) != 0 &&
                         ::UpdateProcThreadAttribute(
                             list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.List().data(),
                             handles.List().size() * sizeof(HANDLE), nullptr, nullptr) != 0;
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (inherit) {
        startup.lpAttributeList = list;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = handles.Slot(0);
        startup.StartupInfo.hStdOutput = handles.Slot(1);
        startup.StartupInfo.hStdError = handles.Slot(2);
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    const std::wstring wideFolder = win32::Widen(folder);
    const wchar_t* directory = wideFolder.empty() ? nullptr : wideFolder.c_str();
    PROCESS_INFORMATION started{};
    // The program is named explicitly, so the command line's first word is never searched.
    BOOL ok = ::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
                               flags, nullptr, directory, &startup.StartupInfo, &started);
    if (inherit) {
        ::DeleteProcThreadAttributeList(list);
    }
    // A handle the system refuses in the list (an old console's pseudo-handle): the child
    // starts without any inherited handle instead.
    if (ok == 0 && inherit) {
        STARTUPINFOW plain{};
        plain.cb = sizeof(plain);
        ok = ::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE,
                              CREATE_UNICODE_ENVIRONMENT, nullptr, directory, &plain, &started);
    }
    if (ok == 0) {
        return -1;
    }
    ::CloseHandle(started.hThread);
    const pid_t pid = pid_t(started.dwProcessId);
    std::lock_guard<std::mutex> lock(childrenMutex);
    children[pid] = started.hProcess;
    return pid;
}

int WaitProgram(pid_t pid) {
    HANDLE process = nullptr;
    {
        std::lock_guard<std::mutex> lock(childrenMutex);
        auto found = children.find(pid);
        if (found == children.end()) {
            return -1;
        }
        process = found->second;
        children.erase(found);
    }
    DWORD code = 0;
    const bool ok = ::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                    ::GetExitCodeProcess(process, &code) != 0;
    ::CloseHandle(process);
    if (!ok) {
        return -1;
    }
    // Exit codes above 255 (an exception's status, for one) read 255.
    return code <= 255 ? int(code) : 255;
}

bool ProcessAlive(pid_t pid) {
    if (pid <= 0) {
        return false;
    }
    win32::OwnedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid)));
    if (!process.Valid()) {
        // A process we may not open still exists.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

bool RunningAsRoot() {
    // The Windows counterpart of root: an elevated administrator token.
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return false;
    }
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated =
        ::GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) != 0 &&
        elevation.TokenIsElevated != 0;
    ::CloseHandle(token);
    return elevated;
}

}  // namespace platform
