// Program start on Windows: every argument reaches the child exactly as given, however
// it is quoted, and nothing in an argument changes what is started.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <random>
#include <sstream>

#include "Win32Support.h"
#include "platform/FileRead.h"
#include "platform/Process.h"
#include "platform/win32/CommandLine.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::string text;
    std::vector<std::string> lines;
    if (!platform::ReadFileBounded(path, 1 << 20, &text)) {
        return lines;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ProcessWin32, AwkwardArgumentsArriveUnchanged) {
    const std::vector<std::string> args = {
        "",
        "plain",
        "two words",
        "tab\there",
        "\"quoted\"",
        "a\"b",
        "trailing\\",
        "trailing space\\",
        "slashes\\\\\"quote",
        "\\\\server\\share\\",
        "C:\\Program Files\\Game\\ZEMA.exe",
        "& calc.exe | del * > nul ^ %PATH% !x!",
        "\" & calc.exe & \"",
        "Ünï 游戏 ✓",
        "0|1",
        "--gtest_filter=*",
    };
    w32test::TempFolder temp;
    const std::string out = temp / L"echo.txt";
    std::vector<std::string> command = {"--echo", out};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = w32test::StartChild(command);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(platform::WaitProgram(pid), 0);
    std::vector<std::string> expected;
    for (const char* parser : {"shell:", "crt:"}) {
        for (const std::string& arg : args) {
            expected.push_back(parser + arg);
        }
    }
    EXPECT_EQ(Lines(out), expected);
}

// Arguments made of the characters the quoting rules treat specially, split back by
// CommandLineToArgvW: every one must come back as it went in.
TEST(ProcessWin32, CommandLineSplitsBackToTheSameArguments) {
    const std::wstring alphabet = L"\\\"\" \tab\u00fc";
    std::mt19937 random(1234);
    for (int round = 0; round < 500; ++round) {
        std::vector<std::wstring> args(1 + random() % 4);
        for (std::wstring& arg : args) {
            for (std::size_t n = random() % 8; n > 0; --n) {
                arg += alphabet[random() % alphabet.size()];
            }
        }
        std::wstring line;
        ASSERT_TRUE(platform::win32::BuildCommandLine(L"C:\\Game Folder\\ZEMA.exe", args, &line));
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        std::vector<std::wstring> back(split + 1, split + count);
        EXPECT_EQ(std::wstring(split[0]), L"C:\\Game Folder\\ZEMA.exe");
        ::LocalFree(split);
        ASSERT_EQ(back, args) << platform::win32::Narrow(line);
    }
}

TEST(ProcessWin32, ProgramAndFolderWithNonAsciiNamesAndExitCodes) {
    w32test::TempFolder temp;
    const std::filesystem::path copy = temp.Path() / L"Spiel Ä 游戏.exe";
    std::filesystem::copy_file(platform::win32::PathOf(platform::ExecutablePath()), copy);
    const std::string program = platform::win32::TextOf(copy);

    pid_t pid = platform::StartProgram(program, {"--exit", "7"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 7);
    // An exit code no byte can hold reads 255.
    pid = platform::StartProgram(program, {"--exit", "1000"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 255);
    // A pid is waited for once.
    EXPECT_EQ(platform::WaitProgram(pid), -1);

    // The working folder is the one given: a relative file lands in it.
    const std::filesystem::path folder = temp.Path() / L"Ordner ß";
    std::filesystem::create_directories(folder);
    pid = platform::StartProgram(program, {"--echo", "here.txt", "x"},
                                 platform::win32::TextOf(folder));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / L"here.txt"));
}

TEST(ProcessWin32, UnrepresentableOrMissingProgramsAreNotStarted) {
    const std::string self = platform::ExecutablePath();
    EXPECT_EQ(platform::StartProgram(self, {std::string("nul\0inside", 10)}, ""), -1);
    EXPECT_EQ(platform::StartProgram("C:\\no\"where\\x.exe", {}, ""), -1);
    EXPECT_EQ(platform::StartProgram("C:\\missing folder\\missing.exe", {}, ""), -1);
    EXPECT_EQ(platform::StartProgram("", {}, ""), -1);
    // A bare name is looked up in PATH only.
    EXPECT_EQ(platform::StartProgram("orv-surely-not-on-path", {}, ""), -1);
    EXPECT_EQ(platform::StartProgram(self, {"--exit", "0"}, "C:\\no such folder"), -1);
    EXPECT_EQ(platform::WaitProgram(12345678), -1);
}

}  // namespace
