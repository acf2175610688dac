/*
 * Checks the diff tool end to end. Each case builds an old and a new byte string from a seeded
 * generator and writes both to a temporary folder. MakePatchFile turns them into a patch, and both
 * ApplyPatch and ApplyPatchInMemory must rebuild the new file byte for byte. Two further tests
 * bound the patch size for a few local edits in random data, and check that MakePatchFile returns
 * false for a missing input, a folder given as the old file, or a patch path whose folder does not
 * exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "MakePatch.h"
#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"
#include "support/TempDir.h"
#include "unit/patch/PatchBuilder.h"

namespace {

using Bytes = std::string;

// Each byte is the low 8 bits of one generator draw, so the data is incompressible and depends
// only on the generator's state.
Bytes Random(std::mt19937* rng, size_t size) {
    Bytes bytes(size, '\0');
    for (char& c : bytes) {
        c = char((*rng)() & 0xFF);
    }
    return bytes;
}

// Text-like bytes: words from a small vocabulary, so matches are many and short.
Bytes Wordy(std::mt19937* rng, size_t size) {
    static const char* const kWords[] = {"alpha ", "beta ", "gamma\n", "delta ", "\t{", "}\n"};
    Bytes bytes;
    while (bytes.size() < size) {
        bytes += kWords[(*rng)() % 6];
    }
    // The last word usually runs past the size, so the string is cut back; a size of 0 skips the
    // loop and gives an empty string.
    bytes.resize(size);
    return bytes;
}

struct Pair {
    Bytes oldBytes;
    Bytes newBytes;
};

struct RoundTripCase {
    const char* name;
    // Takes the generator rather than making its own, so every case draws from the test's fixed
    // seed and each run yields the same pair.
    std::function<Pair(std::mt19937*)> make;
};

const RoundTripCase kCases[] = {
    {"identical",
     [](std::mt19937* r) {
         Bytes b = Random(r, 300000);
         return Pair{b, b};
     }},
    {"empty_old",
     [](std::mt19937* r) {
         return Pair{"", Random(r, 5000)};
     }},
    {"empty_new",
     [](std::mt19937* r) {
         return Pair{Random(r, 5000), ""};
     }},
    {"both_empty",
     [](std::mt19937*) {
         return Pair{"", ""};
     }},
    {"one_byte",
     [](std::mt19937*) {
         return Pair{"a", "b"};
     }},
    {"unrelated",
     [](std::mt19937* r) {
         return Pair{Random(r, 40000), Random(r, 50000)};
     }},
    {"insertions",
     [](std::mt19937* r) {
         Bytes old = Random(r, 1 << 20);
         Bytes now = old;
         for (int i = 0; i < 20; ++i) {
             // Inserts 1 to 3000 random bytes at a random point of the growing string; the string
             // never shrinks, so the modulo never divides by zero.
             now.insert((*r)() % now.size(), Random(r, 1 + (*r)() % 3000));
         }
         return Pair{old, now};
     }},
    {"deletions",
     [](std::mt19937* r) {
         Bytes old = Random(r, 1 << 20);
         Bytes now = old;
         for (int i = 0; i < 20; ++i) {
             // erase stops at the string's end, so a cut near the end only removes the tail; 20
             // cuts of at most 5000 bytes leave most of the 1 MiB, so the size stays nonzero.
             now.erase((*r)() % now.size(), 1 + (*r)() % 5000);
         }
         return Pair{old, now};
     }},
    {"moved_blocks",
     [](std::mt19937* r) {
         Bytes old = Random(r, 1 << 20);
         Bytes now;
         // The old file is 16 blocks of 64 KiB (index << 16). The new file takes ten of them out
         // of order, repeats block 4 and leaves out the rest. For example, block 7 is bytes 458752
         // to 524287.
         for (int block : {7, 3, 0, 15, 9, 1, 12, 4, 4, 2}) {
             now += old.substr(size_t(block) << 16, 1 << 16);
         }
         return Pair{old, now};
     }},
    {"replaced_bytes",
     [](std::mt19937* r) {
         Bytes old = Wordy(r, 1 << 20);
         Bytes now = old;
         for (int i = 0; i < 2000; ++i) {
             now[(*r)() % now.size()] = char((*r)() & 0xFF);
         }
         return Pair{old, now};
     }},
    // Long runs and short periods: matches slide along the data at every position.
    {"repetitive",
     [](std::mt19937* r) {
         // Old is 1 MiB of 'x', 1000 random bytes and 512 KiB of 'x', and below it gets 1 MiB of
         // the new data starting 100 bytes in.
         Bytes old = Bytes(1 << 20, 'x') + Random(r, 1000) + Bytes(1 << 19, 'x');
         Bytes period = "abcabcabd";
         Bytes now = Bytes(3, 'x') + Bytes(1 << 20, 'x') + Random(r, 10);
         // Appends the 9-byte period until the string holds at least 3 MiB; the last copy may run
         // a little over.
         while (now.size() < (3u << 20)) {
             now += period;
         }
         old += now.substr(100, 1 << 20);
         return Pair{old, now};
     }},
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Both appliers turn the old file and the generated patch into the new file.
TEST_P(RoundTripTest, BothAppliersRebuildTheNewFile) {
    // A fixed seed makes each case draw the same bytes on every run, so a failure reproduces.
    std::mt19937 rng(12345);
    const Pair pair = GetParam().make(&rng);
    orvtest::TempDir dir;
    orvtest::WriteFile(dir / "old", pair.oldBytes);
    orvtest::WriteFile(dir / "new", pair.newBytes);
    std::string error;
    ASSERT_TRUE(orv::MakePatchFile(dir / "old", dir / "new", dir / "patch", &error)) << error;

    // 99 is printed with the failure message, so a failed apply shows whatever ApplyPatch left in
    // the code.
    int code = 99;
    ASSERT_EQ(orv::ApplyPatch(dir / "old", dir / "out1", dir / "patch", &code), orv::kPatchOk)
        << code;
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing megabyte-sized strings.
    EXPECT_TRUE(orvtest::ReadFile(dir / "out1") == pair.newBytes);
    // The in-memory applier signals success with 0 rather than kPatchOk.
    ASSERT_EQ(orv::ApplyPatchInMemory(dir / "old", dir / "out2", dir / "patch"), 0);
    EXPECT_TRUE(orvtest::ReadFile(dir / "out2") == pair.newBytes);
}

// Each case's name becomes the test's suffix, e.g.
// Pairs/RoundTripTest.BothAppliersRebuildTheNewFile/identical.
INSTANTIATE_TEST_SUITE_P(Pairs, RoundTripTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The matching finds what the files share: a patch for a few small changes in an
// incompressible file is a small fraction of it.
TEST(DiffSizeTest, SmallChangesGiveASmallPatch) {
    std::mt19937 rng(99);
    const Bytes old = Random(&rng, 2 << 20);
    Bytes now = old;
    now.insert(700000, Random(&rng, 4000));
    now.erase(1500000, 3000);
    for (int i = 0; i < 10; ++i) {
        // The modulo starts each 4096-byte overwrite at least 4096 bytes before the end, so the
        // size never changes.
        now.replace(rng() % (now.size() - 4096), 4096, Random(&rng, 4096));
    }
    orvtest::TempDir dir;
    orvtest::WriteFile(dir / "old", old);
    orvtest::WriteFile(dir / "new", now);
    std::string error;
    ASSERT_TRUE(orv::MakePatchFile(dir / "old", dir / "new", dir / "patch", &error)) << error;
    // 4000 inserted plus 10 x 4096 replaced bytes cannot be compressed; little more may be.
    EXPECT_LT(orvtest::ReadFile(dir / "patch").size(), 50000u);
}

TEST(DiffErrorsTest, MissingInputOrUnwritablePatchFails) {
    orvtest::TempDir dir;
    orvtest::WriteFile(dir / "old", "old bytes");
    std::string error;
    EXPECT_FALSE(orv::MakePatchFile(dir / "old", dir / "missing", dir / "patch", &error));
    // The error text must name the missing input.
    EXPECT_NE(error.find("missing"), std::string::npos);
    // The folder itself is given as the old file.
    EXPECT_FALSE(orv::MakePatchFile(dir.path(), dir / "old", dir / "patch", &error));
    // The patch's folder does not exist, so the patch cannot be written.
    EXPECT_FALSE(orv::MakePatchFile(dir / "old", dir / "old", dir / "no/such/patch", &error));
}

}  // namespace
