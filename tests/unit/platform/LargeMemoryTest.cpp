#include "platform/LargeMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Advice and prefaulting keep every byte of a buffer that is already being filled,
// including the partial pages at both ends; empty and null ranges are no work.
TEST(LargeMemoryTest, AdviceAndPrefaultKeepTheBytes) {
    constexpr size_t kLength = (size_t(5) << 20) + 123;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kLength]);
    for (size_t i = 0; i < kLength; i += 2) {  // odd bytes stay fresh
        buffer[i] = static_cast<uint8_t>(i % 253 + 1);
    }
    platform::AdviseHugePages(buffer.get() + 1, kLength - 1);
    platform::PrefaultPages(buffer.get() + 7, kLength - 7);
    for (size_t i = 0; i < kLength; i += 2) {
        ASSERT_EQ(buffer[i], static_cast<uint8_t>(i % 253 + 1)) << i;
    }
    EXPECT_TRUE(platform::PrefaultPages(nullptr, 0));
    EXPECT_TRUE(platform::PrefaultPages(buffer.get(), 10));
}

}  // namespace
