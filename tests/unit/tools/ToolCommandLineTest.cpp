// The release tools' command lines: help and version on stdout with 0, a wrong argument
// as one line and the usage on stderr with 2; and a man page for each that renders
// without warnings and documents every option the usage names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// The file is read in binary so that output is compared byte for byte.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// code stays -1 unless the command exited normally.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the command through the shell, with stdout and stderr sent to files in dir and stdin taken
// from /dev/null, so a tool that waits for input sees end of file instead of blocking the test.
// Each call overwrites the same two files, so one outcome must be read back before the next run.
Outcome RunCommand(const orvtest::TempDir& dir, const std::string& command) {
    const std::string out = dir / "out.txt";
    const std::string err = dir / "err.txt";
    const int status = std::system((command + " >" + out + " 2>" + err + " </dev/null").c_str());
    Outcome run;
    // A normal exit gives the tool's status, and any other end, such as a signal, gives -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// name must appear in the usage, starts the version line and names the man page under docs/man.
// exe is the path of the built binary, taken from a build macro.
struct Tool {
    const char* name;
    const char* exe;
};

const Tool kTools[] = {
    {"orvctl", ORVCTL_EXE},
    {"orv-publish", ORV_PUBLISH_EXE},
    {"orv-diff", ORV_DIFF_EXE},
    {"orv-apply", ORV_APPLY_EXE},
};

TEST(ToolCommandLine, HelpAndVersionGoToStdoutWithZero) {
    orvtest::TempDir dir;
    for (const Tool& tool : kTools) {
        // Help wins even when it is followed by a stray word or preceded by an unknown option.
        for (const char* args : {"--help", "-h", "help", "help me", "--bogus --help"}) {
            SCOPED_TRACE(std::string(tool.name) + " " + args);
            const Outcome run = RunCommand(dir, std::string(tool.exe) + " " + args);
            EXPECT_EQ(run.code, 0);
            // rfind at position 0 checks that stdout starts with "usage:".
            EXPECT_EQ(run.out.rfind("usage:", 0), 0u) << run.out;
            EXPECT_NE(run.out.find(tool.name), std::string::npos);
            EXPECT_EQ(run.err, "");
        }
        const Outcome version = RunCommand(dir, std::string(tool.exe) + " --version");
        EXPECT_EQ(version.code, 0) << tool.name;
        // The version line is exactly the tool name, a space, ORV_VERSION and a newline.
        EXPECT_EQ(version.out, std::string(tool.name) + " " + ORV_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST(ToolCommandLine, WrongArgumentsAreOneLineAndTheUsageOnStderr) {
    orvtest::TempDir dir;
    // Several cases hand this path to a tool whose other arguments are wrong, and the final check
    // shows that none of them created it.
    const std::string missing = dir / "missing";
    const struct {
        const char* exe;
        std::string args;
    } cases[] = {
        {ORVCTL_EXE, ""},
        {ORVCTL_EXE, "dance"},
        {ORVCTL_EXE, "status --dir /g"},
        {ORVCTL_EXE, "install --dir"},
        {ORV_PUBLISH_EXE, ""},
        {ORV_PUBLISH_EXE, "dance " + missing},
        {ORV_PUBLISH_EXE, "build"},
        {ORV_PUBLISH_EXE, "build " + missing},
        {ORV_PUBLISH_EXE, "build " + missing + " --game nothing"},
        {ORV_PUBLISH_EXE, "build " + missing + " --game a=1 --patch-option x"},
        {ORV_PUBLISH_EXE, "build " + missing + " --game a=1 stray"},
        {ORV_PUBLISH_EXE, "serve " + missing + " --http-port"},
        {ORV_PUBLISH_EXE, "serve " + missing + " --color red"},
        {ORV_PUBLISH_EXE, "stop " + missing + " more"},
        {ORV_PUBLISH_EXE, "keygen --root"},
        {ORV_PUBLISH_EXE, "keygen " + missing + " more"},
        {ORV_DIFF_EXE, ""},
        {ORV_DIFF_EXE, "a b"},
        {ORV_DIFF_EXE, "--fast a b c"},
        {ORV_APPLY_EXE, "a b c d"},
        // Once taken as the old file's name.
        {ORV_APPLY_EXE, "--in-memroy a b c"},
    };
    // Every case must exit with 2, print nothing on stdout, and put a one-line "name: message"
    // error followed by the usage on stderr.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " " + c.args);
        const Outcome run = RunCommand(dir, std::string(c.exe) + " " + c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        const size_t lineEnd = run.err.find('\n');
        // ASSERT stops the case when there is no newline, since the later compare reads from
        // lineEnd + 1.
        ASSERT_NE(lineEnd, std::string::npos);
        EXPECT_NE(run.err.find(": "), std::string::npos);
        // The ": " must lie on the first line, not merely somewhere in the usage.
        EXPECT_LT(run.err.find(": "), lineEnd);
        EXPECT_EQ(run.err.compare(lineEnd + 1, 6, "usage:"), 0) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(ToolCommandLine, AVersionOptionOfACommandIsNotTheVersionRequest) {
    orvtest::TempDir dir;
    // The keys command's own --version: the command runs (and fails on the missing key).
    const Outcome run =
        RunCommand(dir, std::string(ORV_PUBLISH_EXE) + " keys " + (dir / "keys.json") +
                            " --root-key " + (dir / "none.key") + " --version 3 --key AAAA");
    // Exit 1 marks a run that failed at its work, as against 2 for a wrong argument and 0 for the
    // version request. The empty stdout shows that no version line was printed.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
}

TEST(ToolCommandLine, NamesAfterDoubleDashAreFiles) {
    orvtest::TempDir dir;
    // "-h" after "--" is a file that does not exist: a failure, not the usage.
    const Outcome run =
        RunCommand(dir, std::string(ORV_DIFF_EXE) + " -- -h " + (dir / "b") + " " + (dir / "p"));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    // The error starts with the tool name, which shows that "-h" was taken as a file rather than
    // as an option.
    EXPECT_EQ(run.err.rfind("orv-diff: ", 0), 0u) << run.err;
}

TEST(ToolCommandLine, ManPagesRenderCleanlyAndDocumentEveryOption) {
    orvtest::TempDir dir;
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const std::string page = std::string(ORV_SOURCE_DIR) + "/docs/man/" + tool.name + ".1";
        ASSERT_TRUE(std::filesystem::exists(page));
        // -ww turns on all groff warnings and -z discards the rendered output, so only warnings
        // reach stderr.
        const Outcome groff = RunCommand(dir, "groff -man -Tutf8 -ww -z " + page);
        EXPECT_EQ(groff.code, 0);
        EXPECT_EQ(groff.err, "");
        // man -l reads the page as a local file, and MANWIDTH fixes the line width so the
        // rendering does not depend on the terminal.
        const Outcome man = RunCommand(dir, "MANWIDTH=80 man --warnings -l " + page);
        EXPECT_EQ(man.code, 0);
        EXPECT_EQ(man.err, "");
        EXPECT_NE(man.out.find("SYNOPSIS"), std::string::npos);

        // The page's source with its escaped hyphens as plain ones.
        const std::string source = std::regex_replace(ReadFile(page), std::regex(R"(\\-)"), "-");

        const Outcome help = RunCommand(dir, std::string(tool.exe) + " --help");
        std::set<std::string> options;
        // Matches every long option in the help text, including --help itself, and the set drops
        // repeats.
        const std::regex option("--[a-z][a-z-]*");
        for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end;
             ++it) {
            options.insert(it->str());
        }
        // An empty set would make the following check pass without testing anything.
        EXPECT_FALSE(options.empty());
        for (const std::string& name : options) {
            EXPECT_NE(source.find(name), std::string::npos) << name << " is not in " << page;
        }
    }
}

}  // namespace
