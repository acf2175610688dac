#include "patch/PatchContainer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PatchBuilder.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::Container;
using orvtest::Le32;

// Reads a container from a file holding `bytes`.
int ReadBytes(const std::string& bytes, PatchImage* image) {
    orvtest::TempDir dir;
    orvtest::WriteFile(dir / "p", bytes);
    std::FILE* file = std::fopen((dir / "p").c_str(), "rb");
    const int code = ReadPatchContainer(file, image);
    std::fclose(file);
    return code;
}

TEST(PatchContainerTest, InflatesImage) {
    const std::string image = "BSDIFN40 and some image bytes";
    PatchImage read;
    ASSERT_EQ(ReadBytes(Container(image), &read), kContainerOk);
    ASSERT_EQ(read.size, image.size());
    EXPECT_EQ(std::memcmp(read.bytes.get(), image.data(), image.size()), 0);
}

TEST(PatchContainerTest, ReInflatesIntoTwiceTheDeclaredSize) {
    // 5000 bytes inflate, 3000 declared: more than U + 1000, at most 2 x U.
    std::string image(5000, 'x');
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 31 % 251);
    }
    PatchImage read;
    ASSERT_EQ(ReadBytes(Container(image, 3000), &read), kContainerOk);
    ASSERT_EQ(read.size, 3000u);
    EXPECT_EQ(std::memcmp(read.bytes.get(), image.data(), 3000), 0);

    // Beyond 2 x U the image is refused.
    EXPECT_EQ(ReadBytes(Container(image, 2400), &read), kContainerInflateError);
}

TEST(PatchContainerTest, ErrorCodes) {
    const std::string good = Container("BSDIFN40 image");
    const struct {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"empty", "", kContainerSizeShort},
        {"short U", "\x01\x02", kContainerSizeShort},
        {"no K", Le32(10), kContainerPackedShort},
        {"short K", Le32(10) + "\x05", kContainerPackedShort},
        {"data short", good.substr(0, good.size() - 1), kContainerDataShort},
        {"forged huge K", Le32(10) + Le32(0xFFFFFFFF) + "abc", kContainerDataShort},
        {"not zlib", Le32(10) + Le32(4) + "abcd", kContainerInflateError},
        // Inflates to fewer bytes than declared: nothing of the image is left undefined.
        {"inflates short", Container("BSDIFN40 image", 20), kContainerInflateError},
        // No deflate stream of 4 bytes reaches 2 GiB; refused before allocating.
        {"U unreachable", Le32(0x7FFFFFFF) + Le32(4) + "abcd", kContainerInflateError},
        {"U beyond 2 GiB", Le32(0x80000000) + good.substr(4), kContainerInflateError},
    };
    for (const auto& c : cases) {
        PatchImage read;
        EXPECT_EQ(ReadBytes(c.bytes, &read), c.code) << c.name;
    }
}

TEST(PatchContainerTest, ReadErrorsAreNotShortReads) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows C library reads a write-only stream as at its end";
#endif
    orvtest::TempDir dir;
    // A stream opened for writing only fails every read.
    std::FILE* file = std::fopen((dir / "w").c_str(), "wb");
    PatchImage read;
    EXPECT_EQ(ReadPatchContainer(file, &read), kContainerSizeReadError);
    std::fclose(file);
}

}  // namespace
}  // namespace orv
