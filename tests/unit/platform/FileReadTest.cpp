/*
 * Checks that ReadOpenFile reads exactly the requested count, including a zero byte, and closes
 * the descriptor on success and on failure; asking for six bytes from a five-byte file fails, and
 * descriptor -1 is refused.
 */
#include "platform/FileRead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/TempDir.h"

namespace platform {
namespace {

TEST(FileRead, ReadOpenFileReadsExactlyAndCloses) {
    orvtest::TempDir dir;
    const std::string path = dir / "five";
    std::ofstream(path, std::ios::binary) << std::string("ab\0de", 5);
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(ReadOpenFile(fd, 5, &out));
    EXPECT_EQ(out, std::string("ab\0de", 5));
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);

    fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(ReadOpenFile(fd, 6, &out));
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_FALSE(ReadOpenFile(-1, 1, &out));
}

}  // namespace
}  // namespace platform
