/*
 * Checks the human-readable byte sizes and the out-of-space message built from them.
 */
#include "base/SpaceText.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Below 1024 the count is shown in bytes; above that, binary units with two decimals, so 3 MiB
// plus 256 KiB gives 3.25 MiB. TiB is the largest unit, so 2048 TiB stays in TiB.
TEST(SpaceText, ReadableSizes) {
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KiB"},
        {(uint64_t(3) << 20) + (uint64_t(1) << 18), "3.25 MiB"},
        {uint64_t(3) << 29, "1.50 GiB"},
        {uint64_t(2048) << 40, "2048.00 TiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(SpaceText, NamesVolumeNeedAndFree) {
    // The message names the volume, then the need and the free space, each written as ReadableSize
    // would.
    EXPECT_EQ(NotEnoughSpaceText("/mnt/games", uint64_t(3) << 29, uint64_t(200) << 20),
              "not enough space on /mnt/games (need 1.50 GiB, free 200.00 MiB)");
}

}  // namespace
}  // namespace orv
