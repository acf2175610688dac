/*
 * Tests starting, waiting for and probing child programs. StartProgram runs a program with an
 * argument list in a given folder and returns its process id or -1. WaitProgram reaps the child
 * and returns its exit code, 128 plus the signal number if a signal killed it, or -1. The tests
 * check that arguments reach the child without any shell parsing, that names without a slash are
 * looked up in PATH, that descriptors and blocked signals are not passed on, and that ids 0 and -1
 * are never treated as live processes.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

TEST(StartProgram, PassesArgumentsUnchangedInTheGivenFolder) {
    orvtest::TempDir temp;
    // The script writes its first argument to "out" in its current directory. The
    // argument would create "pwned" and split at ';' if any shell parsed it.
    const std::string tricky = "a b;$(touch pwned) `touch pwned` * 'q' \"d\" \\ end";
    // With sh -c, the word after the script becomes $0, so tricky is $1 and the empty string is
    // $2.
    pid_t pid = platform::StartProgram(
        "/bin/sh", {"-c", "printf '%s|%s' \"$1\" \"$2\" > out", "sh", tricky, ""}, temp.path());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 0);
    EXPECT_EQ(ReadText(temp / "out"), tricky + "|");
    EXPECT_FALSE(Exists(temp / "pwned"));
}

TEST(StartProgram, LooksUpNamesWithoutSlashInPath) {
    orvtest::TempDir temp;
    pid_t pid = platform::StartProgram("sh", {"-c", "pwd > out"}, temp.path());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 0);
    char* real = ::realpath(temp.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    // pwd prints the resolved folder, so the output is compared with realpath of the temporary
    // folder.
    EXPECT_EQ(ReadText(temp / "out"), std::string(real) + "\n");
    std::free(real);
}

TEST(StartProgram, FailuresGiveMinusOne) {
    orvtest::TempDir temp;
    ASSERT_EQ(::close(::creat((temp / "plain").c_str(), 0600)), 0);
    // Each of these returns -1 rather than a process id: an empty name, a missing absolute path, a
    // name not on PATH, a file without execute permission, and a missing working folder.
    EXPECT_EQ(platform::StartProgram("", {}, ""), -1);
    EXPECT_EQ(platform::StartProgram("/no/such/program", {}, ""), -1);
    EXPECT_EQ(platform::StartProgram("no-such-program-orvanta", {}, ""), -1);
    EXPECT_EQ(platform::StartProgram(temp / "plain", {}, ""), -1);  // not executable
    EXPECT_EQ(platform::StartProgram("/bin/sh", {"-c", "exit 0"}, temp / "missing"), -1);
}

TEST(StartProgram, ChildGetsNoExtraDescriptors) {
    orvtest::TempDir temp;
    // A descriptor without close-on-exec, as a careless library might leave one.
    int fd = ::open((temp / "leak").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    // Descriptor 57 lacks close-on-exec, so it would reach the child unless StartProgram closes
    // it; the shell looks for it under /proc.
    int high = ::dup2(fd, 57);
    ASSERT_EQ(high, 57);
    pid_t pid = platform::StartProgram(
        "/bin/sh", {"-c", "if [ -e /proc/$$/fd/57 ]; then echo open; else echo closed; fi > out"},
        temp.path());
    ::close(high);
    ::close(fd);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 0);
    EXPECT_EQ(ReadText(temp / "out"), "closed\n");
}

TEST(StartProgram, ChildDoesNotInheritBlockedSignals) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t old;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &old), 0);
    // SIGTERM is blocked only around the start call. If the child kept that mask, kill would not
    // end it, and it would exit with 3.
    pid_t pid = platform::StartProgram("/bin/sh", {"-c", "kill -TERM $$; exit 3"}, "");
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_GT(pid, 0);
    // 128 + SIGTERM shows that the signal ended the shell.
    EXPECT_EQ(platform::WaitProgram(pid), 128 + SIGTERM);
}

TEST(WaitProgram, ReportsExitCodeAndSignal) {
    pid_t pid = platform::StartProgram("/bin/sh", {"-c", "exit 7"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 7);
    EXPECT_EQ(platform::WaitProgram(pid), -1);  // already reaped

    // exec makes the process id belong to sleep itself, so SIGKILL reaches the sleeping program
    // directly.
    pid = platform::StartProgram("/bin/sh", {"-c", "exec sleep 30"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(platform::ProcessAlive(pid));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_EQ(platform::WaitProgram(pid), 128 + SIGKILL);
    EXPECT_FALSE(platform::ProcessAlive(pid));
}

TEST(ProcessAlive, NeverAddressesProcessGroups) {
    EXPECT_TRUE(platform::ProcessAlive(::getpid()));
    // In kill, 0 and -1 address the process group or every process, so ProcessAlive reports them
    // as not alive.
    EXPECT_FALSE(platform::ProcessAlive(0));
    EXPECT_FALSE(platform::ProcessAlive(-1));
    EXPECT_EQ(platform::WaitProgram(0), -1);
}

}  // namespace
