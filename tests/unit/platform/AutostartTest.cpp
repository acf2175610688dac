/*
 * Checks the autostart entry helpers against a private config home: the fixture points
 * XDG_CONFIG_HOME at a fresh temporary folder, so finding, writing, matching and removing the
 * entry all happen inside it. The tests follow one entry from absent to written, rewritten and
 * removed. They then check how executable paths are quoted in the Exec line, which names and paths
 * are refused, and where the entry path falls back when the config home cannot be used.
 */
#include "platform/Autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>

#include "ScopedEnv.h"
#include "support/TempDir.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AutostartTest : public ::testing::Test {
  protected:
    orvtest::TempDir temp_;
    // Members are built in declaration order, so temp_ exists before config_ uses its path.
    orvtest::ScopedEnv config_{"XDG_CONFIG_HOME", temp_ / "config"};
};

TEST_F(AutostartTest, WriteMatchRemoveRoundTrip) {
    // The space and the literal $HOME test quoting: the space stays inside double quotes, and the
    // dollar gets two backslashes so it is not expanded.
    const std::string exe = "/opt/my games/$HOME/orv";
    const std::string path = platform::AutostartEntryPath("ORVLauncher");
    EXPECT_EQ(path, temp_ / "config/autostart/ORVLauncher.desktop");
    EXPECT_FALSE(platform::AutostartEntryMatches("ORVLauncher", exe));

    ASSERT_TRUE(platform::WriteAutostartEntry("ORVLauncher", exe));
    EXPECT_EQ(ReadText(path),
              "[Desktop Entry]\nType=Application\nName=Orvanta Launcher\n"
              "Exec=\"/opt/my games/\\\\$HOME/orv\"\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(platform::AutostartEntryMatches("ORVLauncher", exe));
    // Matching compares the whole path, so neither a shorter prefix nor a longer path with the
    // same start counts as a match.
    EXPECT_FALSE(platform::AutostartEntryMatches("ORVLauncher", "/opt/my games/$HOME/or"));
    EXPECT_FALSE(platform::AutostartEntryMatches("ORVLauncher", "/opt/my games/$HOME/orv2"));
    EXPECT_FALSE(platform::AutostartEntryMatches("Other", exe));

    // Rewriting replaces the entry.
    ASSERT_TRUE(platform::WriteAutostartEntry("ORVLauncher", "/usr/bin/orv"));
    EXPECT_TRUE(platform::AutostartEntryMatches("ORVLauncher", "/usr/bin/orv"));
    EXPECT_FALSE(platform::AutostartEntryMatches("ORVLauncher", exe));

    EXPECT_TRUE(platform::RemoveAutostartEntry("ORVLauncher"));
    EXPECT_FALSE(platform::AutostartEntryMatches("ORVLauncher", "/usr/bin/orv"));
    EXPECT_TRUE(platform::RemoveAutostartEntry("ORVLauncher"));  // missing is no error
}

TEST_F(AutostartTest, QuotesReservedCharacters) {
    // Each pair is an executable path and its exact Exec line. Double quote, backquote, dollar and
    // backslash each get two backslashes in front, so a single backslash becomes four. A percent
    // sign is doubled, and a space needs only the surrounding quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"/a b/c", "Exec=\"/a b/c\""},     {"/a\"b", "Exec=\"/a\\\\\"b\""},
        {"/a`b", "Exec=\"/a\\\\`b\""},     {"/a$b", "Exec=\"/a\\\\$b\""},
        {"/a\\b", "Exec=\"/a\\\\\\\\b\""}, {"/100%", "Exec=\"/100%%\""},
    };
    for (const auto& [exe, line] : cases) {
        ASSERT_TRUE(platform::WriteAutostartEntry("ORVLauncher", exe)) << exe;
        std::string text = ReadText(platform::AutostartEntryPath("ORVLauncher"));
        // Searching with a newline on both sides makes the expected text match one whole line of
        // the file.
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << text;
        EXPECT_TRUE(platform::AutostartEntryMatches("ORVLauncher", exe)) << exe;
    }
}

TEST_F(AutostartTest, RefusesPathsAnEntryCannotHold) {
    // A newline in the path, an empty path and a name with a parent-folder step are all refused,
    // and no entry file appears at the default name.
    EXPECT_FALSE(platform::WriteAutostartEntry("ORVLauncher", "/a\nExec=/bin/evil"));
    EXPECT_FALSE(platform::WriteAutostartEntry("ORVLauncher", ""));
    EXPECT_FALSE(platform::WriteAutostartEntry("../x", "/usr/bin/orv"));
    struct stat st {};
    EXPECT_NE(::stat(platform::AutostartEntryPath("ORVLauncher").c_str(), &st), 0);
}

TEST_F(AutostartTest, FailsWhenTheFolderCannotBeMade) {
    // A file where the config folder should be.
    std::ofstream(temp_ / "blocker") << "x";
    // This inner variable overrides the fixture's for the rest of the test and points the config
    // home at a plain file, so no autostart folder can be made under it.
    orvtest::ScopedEnv config("XDG_CONFIG_HOME", temp_ / "blocker");
    EXPECT_FALSE(platform::WriteAutostartEntry("ORVLauncher", "/usr/bin/orv"));
}

TEST(AutostartPath, RelativeConfigHomeFallsBackToHome) {
    orvtest::ScopedEnv home("HOME", std::string("/home/someone"));
    // An empty value and a relative value are both ignored, so the entry goes under HOME's .config
    // folder.
    for (const char* value : {"", "relative/config"}) {
        orvtest::ScopedEnv config("XDG_CONFIG_HOME", std::string(value));
        EXPECT_EQ(platform::AutostartEntryPath("ORVLauncher"),
                  "/home/someone/.config/autostart/ORVLauncher.desktop");
    }
}

}  // namespace
