#include "manifest/FileMd5.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace orv {
namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileMd5Test, KnownDigests) {
    orvtest::TempDir dir;
    // Crosses the reader's buffer size, so the digest spans several reads.
    std::string large(3 * 1024 * 1024 + 5, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>((i * 7 + 3) % 256);
    }
    const struct {
        std::string bytes;
        const char* md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {large, "88fa70d4a9d46da8b3561f475f808424"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "f.bin";
        Write(path, c.bytes);
        std::string md5;
        int32_t size = -1;
        ASSERT_TRUE(FileMd5(path, &md5, &size));
        EXPECT_EQ(md5, c.md5);
        EXPECT_EQ(size, static_cast<int32_t>(c.bytes.size()));
        EXPECT_TRUE(FileHasMd5(path, c.md5));
    }
}

TEST(FileMd5Test, MismatchAndMissingFile) {
    orvtest::TempDir dir;
    Write(dir / "f.bin", "abc");
    EXPECT_FALSE(FileHasMd5(dir / "f.bin", "900150983CD24FB0D6963F7D28E17F72"));  // case matters
    EXPECT_FALSE(FileHasMd5(dir / "f.bin", ""));
    std::string md5;
    int32_t size = 0;
    EXPECT_FALSE(FileMd5(dir / "missing", &md5, &size));
    EXPECT_FALSE(FileHasMd5(dir / "missing", "d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_FALSE(FileMd5(dir.path(), &md5, &size));  // a folder is not a file
}

}  // namespace
}  // namespace orv
