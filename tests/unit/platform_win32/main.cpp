// The Windows platform tests, and the child processes they start from the same
// executable:
//   --echo FILE ARGS...           writes each argument the C runtime gave it, and each
//                                 CommandLineToArgvW finds, one per line (UTF-8) to FILE
//   --exit CODE                   ends with that exit code
//   --hold-mutex NAME STOP        holds the named mutex Local\NAME until event STOP
//   --hold-lock PATH STOP         holds platform::InstanceLock PATH until event STOP
//   --window CLASS PROPERTY STOP  opens a window endpoint (see WindowMessagesTest)
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildWindow.h"
#include "platform/InstanceLock.h"
#include "platform/win32/WideText.h"

// The C runtime's own split of the command line (msvcrt), as a program built with it
// sees its arguments.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int glob, int* mode);

namespace {

using platform::win32::Narrow;
using platform::win32::Widen;

bool WaitForStop(const std::string& name) {
    HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + Widen(name)).c_str());
    const bool stopped = stop != nullptr && ::WaitForSingleObject(stop, 30000) == WAIT_OBJECT_0;
    ::CloseHandle(stop);
    return stopped;
}

int Echo(int argc, wchar_t** argv) {
    std::FILE* out = ::_wfopen(argv[2], L"wb");
    if (out == nullptr) {
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        std::fprintf(out, "shell:%s\n", Narrow(argv[i]).c_str());
    }
    int count = 0;
    wchar_t** crt = nullptr;
    wchar_t** environment = nullptr;
    int mode = 0;
    if (__wgetmainargs(&count, &crt, &environment, 0, &mode) == 0) {
        for (int i = 3; i < count; ++i) {
            std::fprintf(out, "crt:%s\n", Narrow(crt[i]).c_str());
        }
    }
    return std::fclose(out) == 0 ? 0 : 2;
}

int Child(int argc, wchar_t** argv) {
    const std::wstring mode = argv[1];
    if (mode == L"--echo" && argc >= 3) {
        return Echo(argc, argv);
    }
    if (mode == L"--exit" && argc == 3) {
        return std::wcstol(argv[2], nullptr, 10);
    }
    if (mode == L"--hold-mutex" && argc == 4) {
        HANDLE mutex = ::CreateMutexW(nullptr, FALSE, (L"Local\\" + std::wstring(argv[2])).c_str());
        const bool stopped = mutex != nullptr && WaitForStop(Narrow(argv[3]));
        return stopped ? 0 : 3;
    }
    if (mode == L"--hold-lock" && argc == 4) {
        platform::InstanceLock lock;
        return lock.TryAcquire(Narrow(argv[2])) && WaitForStop(Narrow(argv[3])) ? 0 : 3;
    }
    if (mode == L"--window" && argc == 5) {
        return w32test::RunChildWindow(Narrow(argv[2]), Narrow(argv[3]), Narrow(argv[4]));
    }
    return 100;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv != nullptr && argc >= 2 && std::wstring(argv[1]).rfind(L"--", 0) == 0 &&
        std::wstring(argv[1]).rfind(L"--gtest", 0) != 0) {
        return Child(argc, argv);
    }
    ::LocalFree(argv);
    int gtestArgc = __argc;
    ::testing::InitGoogleTest(&gtestArgc, __argv);
    return RUN_ALL_TESTS();
}
