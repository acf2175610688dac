/*
 * Checks that only http and https addresses with a host and no spaces or line breaks are accepted,
 * and that OpenUrlInBrowser passes an accepted address as one argument to xdg-open found on PATH.
 * A script named xdg-open in a temporary folder logs its argument count and first argument, so the
 * test can see what was run.
 */
#include "platform/OpenUrl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"
#include "unit/platform/ScopedEnv.h"

namespace {

TEST(OpenUrl, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"https://www.orvanta.example/privacy", true},
        {"http://127.0.0.1:8080/a?b=c&lang=en", true},
        {"HTTPS://Example.test/", true},
        {"", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.test/", false},
        {"httpx://example.test/", false},
        {"https:example.test", false},
        {"-https://example.test", false},
        {"https://example.test/a b", false},
        {"https://example.test/\nExec=x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsBrowserUrl(c.url), c.taken) << c.url;
    }
}

// Polls up to 500 times, 10 ms apart, because the program runs in another process; the file counts
// as ready once it ends with a newline, and a timeout gives an empty string.
std::string ReadWhenPresent(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!text.str().empty() && text.str().back() == '\n') {
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

TEST(OpenUrl, HandsTheAddressToXdgOpenAsOneArgument) {
    orvtest::TempDir temp;
    const std::string log = temp / "opened";
    {
        std::ofstream script(temp / "xdg-open");
        // The script appends the argument count and the first argument to the log, so a logged
        // count of 1 with the full address shows that no shell split it.
        script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << log << "'\n";
    }
    ::chmod((temp / "xdg-open").c_str(), 0700);
    orvtest::ScopedEnv path("PATH", temp.path() + ":/usr/bin:/bin");

    // Dollar, backquotes, semicolon, quotes, pipe and backslash would each be changed by a shell,
    // so getting the address back unchanged shows it was never parsed.
    const std::string url = "https://example.test/a?x=1&y=$(id)`id`;z'q'|\\";
    EXPECT_TRUE(platform::OpenUrlInBrowser(url));
    EXPECT_EQ(ReadWhenPresent(log), "1|" + url + "\n");
    // A refused address never starts the program.
    EXPECT_FALSE(platform::OpenUrlInBrowser("file:///etc/passwd"));
    // The log still holds only one line, so the refused address did not run the script.
    EXPECT_EQ(ReadWhenPresent(log), "1|" + url + "\n");
}

TEST(OpenUrl, FailsWithoutXdgOpen) {
    orvtest::TempDir temp;
    // PATH holds only the empty temporary folder, so xdg-open cannot be found.
    orvtest::ScopedEnv path("PATH", temp.path());
    EXPECT_FALSE(platform::OpenUrlInBrowser("https://example.test/"));
}

}  // namespace
