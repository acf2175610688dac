/*
 * Tests the path helpers: the absolute path and folder of the running executable, reading and
 * changing the current folder, making a relative path absolute, and finding the home folder.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <cstdlib>

#include "ScopedEnv.h"
#include "support/TempDir.h"

namespace {

TEST(Paths, ExecutableLocation) {
    std::string exe = platform::ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '/');
    EXPECT_NE(exe.find("unit_platform"), std::string::npos) << exe;
    // The folder keeps its trailing slash.
    EXPECT_EQ(platform::ExecutableFolder(), exe.substr(0, exe.rfind('/') + 1));
}

TEST(Paths, CurrentDirRoundTrip) {
    const std::string original = platform::CurrentDir();
    ASSERT_FALSE(original.empty());
    orvtest::TempDir temp;
    ASSERT_TRUE(platform::SetCurrentDir(temp.path()));
    // The comparison uses realpath because the temporary folder's path may pass through a symlink.
    char* real = ::realpath(temp.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(platform::CurrentDir(), real);
    // AbsolutePath joins the path onto the current folder without normalizing, so a/../b stays as
    // written; an absolute path comes back unchanged.
    EXPECT_EQ(platform::AbsolutePath("a/../b"), std::string(real) + "/a/../b");
    std::free(real);
    EXPECT_FALSE(platform::SetCurrentDir(temp / "missing"));
    EXPECT_FALSE(platform::SetCurrentDir(""));
    ASSERT_TRUE(platform::SetCurrentDir(original));
    EXPECT_EQ(platform::AbsolutePath("/x/./y"), "/x/./y");
}

TEST(Paths, HomeDirPrefersHomeVariable) {
    {
        orvtest::ScopedEnv home("HOME", std::string("/some/home"));
        EXPECT_EQ(platform::HomeDir(), "/some/home");
    }
    orvtest::ScopedEnv home("HOME", std::nullopt);
    EXPECT_FALSE(platform::HomeDir().empty());  // from the password database
}

}  // namespace
