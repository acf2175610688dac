#include "manifest/FileMd5.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// Several threads give every file's FileMd5 outcome, in list order, on the calling
// thread; a missing file is reported as not hashed and does not stop the rest.
TEST(FileMd5Test, HashFilesInOrderMatchesOneByOne) {
    orvtest::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        const std::string path = dir / ("f" + std::to_string(i));
        // Sizes vary so the threads finish out of order.
        Write(path, std::string(size_t((i * 7919) % 300000), char('a' + i % 26)));
        paths.push_back(path);
    }
    paths.insert(paths.begin() + 5, dir / "missing");
    for (unsigned threads : {1u, 2u, 8u}) {
        std::vector<size_t> order;
        const std::thread::id caller = std::this_thread::get_id();
        HashFilesInOrder(paths, threads, [&](size_t index, const FileDigest& digest) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(index);
            std::string md5;
            int32_t size = -1;
            const bool ok = FileMd5(paths[index], &md5, &size);
            EXPECT_EQ(digest.ok, ok) << paths[index];
            if (ok) {
                EXPECT_EQ(digest.md5, md5);
                EXPECT_EQ(digest.size, size);
            }
        });
        ASSERT_EQ(order.size(), paths.size()) << threads;
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(order[i], i);
        }
    }
    size_t calls = 0;
    HashFilesInOrder({}, 2, [&](size_t, const FileDigest&) { ++calls; });
    EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace orv
