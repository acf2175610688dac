#include "platform/FileSpace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

// The blocks are reserved but the length and the bytes stay: a cut download must not
// look longer, let alone complete.
TEST(FileSpaceTest, ReservesBlocksWithoutChangingTheFile) {
    orvtest::TempDir dir;
    const std::string path = dir / "part.bin";
    std::ofstream(path, std::ios::binary) << "ten bytes!";
    constexpr int64_t kBytes = 4 << 20;
    bool noSpace = true;
    if (!platform::ReserveFileSpace(path, kBytes, &noSpace)) {
        EXPECT_FALSE(noSpace);
        GTEST_SKIP() << "this file system reserves nothing";
    }
    EXPECT_FALSE(noSpace);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 10);
    EXPECT_GE(int64_t(info.st_blocks) * 512, kBytes);
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(bytes.str(), "ten bytes!");

    // A missing file is created empty; a missing folder is no space problem.
    const std::string fresh = dir / "fresh.bin";
    EXPECT_TRUE(platform::ReserveFileSpace(fresh, kBytes, &noSpace));
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_FALSE(platform::ReserveFileSpace(dir / "no/such/folder/f", kBytes, &noSpace));
    EXPECT_FALSE(noSpace);
}

}  // namespace
