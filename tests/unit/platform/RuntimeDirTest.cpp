/*
 * Tests the per-user runtime folder. EnsureRuntimeDir makes an owner-only folder under
 * XDG_RUNTIME_DIR; when that variable is empty or relative, or names a missing folder, it uses
 * /tmp with the user id in the name instead. EnsurePrivateDir refuses an existing folder open to
 * group or others, a symlink, something that is not a folder, or a folder it cannot create, and
 * names both the path and the reason in the error.
 */
#include "platform/RuntimeDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ScopedEnv.h"
#include "support/TempDir.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // lstat makes a symlink report its own mode; only the permission and special bits are kept,
    // and 0 means the path is missing.
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(RuntimeDir, CreatesPrivateFolderUnderXdgRuntimeDir) {
    orvtest::TempDir temp;
    orvtest::ScopedEnv xdg("XDG_RUNTIME_DIR", temp.path());
    std::string path;
    std::string error;
    ASSERT_TRUE(platform::EnsureRuntimeDir(&path, &error)) << error;
    EXPECT_EQ(path, temp / "orvanta");
    // The folder is created owner-only, with no group or other bits.
    EXPECT_EQ(ModeOf(path), 0700u);
    // A second call accepts the folder it made.
    ASSERT_TRUE(platform::EnsureRuntimeDir(&path, &error)) << error;
}

TEST(RuntimeDir, FallsBackToTmpWhenXdgFolderIsMissing) {
    const std::string fallback = "/tmp/orvanta-" + std::to_string(::getuid());
    // The missing folder is not created along the way, as the check after the loop shows.
    for (const char* value : {"", "/no/such/runtime/folder", "relative/folder"}) {
        orvtest::ScopedEnv xdg("XDG_RUNTIME_DIR", std::string(value));
        std::string path;
        std::string error;
        ASSERT_TRUE(platform::EnsureRuntimeDir(&path, &error)) << value << ": " << error;
        EXPECT_EQ(path, fallback) << value;
    }
    struct stat st {};
    EXPECT_NE(::stat("/no/such/runtime/folder", &st), 0);
}

TEST(RuntimeDir, RefusesFoldersThatAreNotPrivate) {
    orvtest::TempDir temp;
    ASSERT_EQ(::mkdir((temp / "open").c_str(), 0700), 0);
    // chmod after mkdir sets the mode exactly, since the umask does not apply to chmod.
    ASSERT_EQ(::chmod((temp / "open").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((temp / "target").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((temp / "target").c_str(), (temp / "link").c_str()), 0);
    ASSERT_EQ(::close(::creat((temp / "file").c_str(), 0600)), 0);

    const std::pair<const char*, const char*> cases[] = {
        {"open", "group or others"},
        {"link", "symbolic link"},
        {"file", "not a directory"},
        {"missing/child", "cannot create"},
    };
    for (const auto& [name, reason] : cases) {
        std::string error;
        // The error must contain the path as well as the reason text paired with it here.
        EXPECT_FALSE(platform::EnsurePrivateDir(temp / name, &error)) << name;
        EXPECT_NE(error.find(temp / name), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    // The refused folder is left as it was.
    EXPECT_EQ(ModeOf(temp / "open"), 0755u);
}

TEST(RuntimeDir, RefusesOpenFolderUnderXdgRuntimeDir) {
    orvtest::TempDir temp;
    ASSERT_EQ(::mkdir((temp / "orvanta").c_str(), 0700), 0);
    // 0770 opens the folder to the group, which is enough for it to be refused.
    ASSERT_EQ(::chmod((temp / "orvanta").c_str(), 0770), 0);
    orvtest::ScopedEnv xdg("XDG_RUNTIME_DIR", temp.path());
    std::string path = "unchanged";
    std::string error;
    // On failure the output path is left untouched and an error message is set.
    EXPECT_FALSE(platform::EnsureRuntimeDir(&path, &error));
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(error.empty());
}

}  // namespace
