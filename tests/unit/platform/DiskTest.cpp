/*
 * Tests the disk queries. DiskSpace measures the volume of the nearest existing folder of a path,
 * MountPoint names that volume, and LongestMountPoint does the matching on a mount table passed as
 * text, so its rules are checked without depending on the host's mounts.
 */
#include "platform/Disk.h"

#include <gtest/gtest.h>
#include <cstdlib>

#include "platform/Paths.h"
#include "support/TempDir.h"

namespace {

TEST(DiskSpace, MeasuresNearestExistingFolder) {
    orvtest::TempDir temp;
    uint64_t total = 0;
    uint64_t available = 0;
    // None of the folders under temp exist yet, so the figures come from temp itself; the later
    // call on temp with a trailing slash must report the same total.
    ASSERT_TRUE(platform::DiskSpace(temp / "not/yet/there/file.bin", &total, &available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);

    uint64_t directTotal = 0;
    ASSERT_TRUE(platform::DiskSpace(temp.path() + "/", &directTotal, &available));
    EXPECT_EQ(directTotal, total);
}

TEST(DiskSpace, RelativeAndEmptyPaths) {
    uint64_t total = 0;
    uint64_t available = 0;
    // A relative path whose folders are missing still succeeds, while an empty path fails.
    EXPECT_TRUE(platform::DiskSpace("no-such-folder-orvanta/x", &total, &available));
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(platform::DiskSpace("", &total, &available));
}

TEST(MountPoint, FindsTheVolumeOfAPath) {
    EXPECT_EQ(platform::MountPoint("/"), "/");
    EXPECT_EQ(platform::MountPoint(""), "");
    orvtest::TempDir temp;
    std::string mount = platform::MountPoint(temp / "not/yet");
    // realpath resolves links in the temporary folder's path, and the mount point must be a prefix
    // of that canonical form.
    char* real = ::realpath(temp.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    std::string canonical(real);
    std::free(real);
    ASSERT_FALSE(mount.empty());
    EXPECT_EQ(canonical.rfind(mount, 0), 0u) << mount << " vs " << canonical;
}

TEST(LongestMountPoint, MatchesWholeComponentsAndDecodesEscapes) {
    // The lines use the mountinfo layout, where the fifth field is the mount point and a space or
    // backslash is written as an octal escape; the short and empty lines must be skipped.
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 8:2 / /home rw shared:2 - ext4 /dev/sda2 rw\n"
        "24 22 8:3 / /home2 rw shared:3 - ext4 /dev/sda3 rw\n"
        "25 23 8:4 / /home/me/my\\040disk rw - ext4 /dev/sda4 rw\n"
        "26 22 0:5 / /back\\134slash rw - tmpfs tmpfs rw\n"
        "short line\n"
        "\n";
    // Matching works on whole path components, so /homeX falls back to / rather than /home. An
    // escaped form given as the path is not decoded, so it matches only /home.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/usr/lib", "/"},
        {"/home", "/home"},
        {"/home/me", "/home"},
        {"/home2/x", "/home2"},
        {"/homeX", "/"},
        {"/home/me/my disk/games", "/home/me/my disk"},
        {"/home/me/my\\040disk", "/home"},
        {"/back\\slash/a", "/back\\slash"},
    };
    for (const auto& [path, mount] : cases) {
        EXPECT_EQ(platform::LongestMountPoint(table, path), mount) << path;
    }
    EXPECT_EQ(platform::LongestMountPoint("", "/x"), "");
    // A mount point that is not absolute is ignored, so nothing matches.
    EXPECT_EQ(platform::LongestMountPoint("1 2 3 4 relative x\n", "/x"), "");
}

}  // namespace
