/*
 * Checks SuffixIndex against a brute-force search. Random texts use alphabets of 1, 2, 4 and 256
 * symbols and lengths from 1 to 700. For each target, LongestMatch must return the length of the
 * longest prefix of the target found anywhere in the text, and a position where that prefix really
 * occurs. An empty index returns length 0 at position 0.
 */
#include "SuffixIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Longest common prefix of target with any suffix of text, by brute force.
int64_t BruteLongest(const std::vector<uint8_t>& text, const std::vector<uint8_t>& target) {
    int64_t best = 0;
    // Tries every start and extends until the text ends, the target ends or a byte differs. The
    // cost grows as text size times target size, which stays small at 700 bytes. An empty text
    // gives 0.
    for (size_t start = 0; start < text.size(); ++start) {
        int64_t n = 0;
        while (start + n < text.size() && size_t(n) < target.size() &&
               text[start + n] == target[n]) {
            ++n;
        }
        best = std::max(best, n);
    }
    return best;
}

std::vector<uint8_t> RandomBytes(std::mt19937* rng, size_t size, int alphabet) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) {
        b = uint8_t((*rng)() % alphabet);
    }
    return bytes;
}

// Small alphabets give long shared prefixes and many suffixes in one bucket, including
// suffixes shorter than the bucket key.
TEST(SuffixIndexTest, LongestMatchAgreesWithBruteForce) {
    std::mt19937 rng(7);
    for (int alphabet : {1, 2, 4, 256}) {
        for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(50), size_t(700)}) {
            const std::vector<uint8_t> text = RandomBytes(&rng, size, alphabet);
            orv::SuffixIndex index;
            ASSERT_TRUE(index.Build(text.data(), int64_t(text.size())));
            for (int query = 0; query < 40; ++query) {
                std::vector<uint8_t> target = RandomBytes(&rng, 1 + rng() % 20, alphabet);
                // On every other query, for texts over 4 bytes, the target is the tail of the text
                // from a random point plus one more byte. That match reaches at least the text's
                // end.
                if (query % 2 == 0 && size > 4) {
                    // A piece of the text itself, possibly running past its end.
                    const size_t at = rng() % size;
                    target.assign(text.begin() + at, text.end());
                    target.push_back(uint8_t(rng() % alphabet));
                }
                int64_t pos = -1;
                const int64_t length =
                    index.LongestMatch(target.data(), int64_t(target.size()), &pos);
                ASSERT_EQ(length, BruteLongest(text, target)) << alphabet << " " << size;
                // The position is checked even when the length is 0.
                ASSERT_GE(pos, 0);
                // The reported match must fit inside the text, and below, its bytes must equal the
                // target's first length bytes.
                ASSERT_LE(pos + length, int64_t(text.size()));
                EXPECT_TRUE(
                    std::equal(target.begin(), target.begin() + length, text.begin() + pos));
            }
        }
    }
}

TEST(SuffixIndexTest, EmptyTextMatchesNothing) {
    orv::SuffixIndex index;
    ASSERT_TRUE(index.Build(nullptr, 0));
    const uint8_t target[] = {1, 2, 3};
    int64_t pos = -1;
    EXPECT_EQ(index.LongestMatch(target, 3, &pos), 0);
    // With no text, the position comes back as 0 rather than staying at -1.
    EXPECT_EQ(pos, 0);
}

}  // namespace
