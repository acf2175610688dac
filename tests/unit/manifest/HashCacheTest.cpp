#include "manifest/HashCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/FileUtil.h"
#include "manifest/InstalledCheck.h"
#include "platform/FileStamp.h"
#include "support/TempDir.h"

namespace orv {
namespace {

constexpr const char* kAbcMd5 = "900150983cd24fb0d6963f7d28e17f72";
constexpr const char* kOtherMd5 = "0123456789abcdef0123456789abcdef";

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Line(const std::string& md5, const platform::FileStamp& s, int64_t hashedNs,
                 const std::string& name) {
    return md5 + ' ' + std::to_string(s.size) + ' ' + std::to_string(s.modifiedNs) + ' ' +
           std::to_string(s.changedNs) + ' ' + std::to_string(s.inode) + ' ' +
           std::to_string(s.device) + ' ' + std::to_string(hashedNs) + ' ' + name + '\n';
}

// A file hashed once is not read again while its stamp holds, also after the cache went
// through its file; rewriting the bytes (same size, old modification time put back)
// still changes the change time and is seen.
TEST(HashCacheTest, HitUntilTheFileChanges) {
    orvtest::TempDir dir;
    const std::string file = dir / "data.pak";
    Write(file, "abc");
    HashCache cache(0);
    std::string md5;
    int32_t size = -1;
    bool hit = true;
    ASSERT_TRUE(cache.Md5Of("data.pak", file, &md5, &size, &hit));
    EXPECT_FALSE(hit);
    EXPECT_EQ(md5, kAbcMd5);
    EXPECT_EQ(size, 3);
    ASSERT_TRUE(cache.Md5Of("data.pak", file, &md5, &size, &hit));
    EXPECT_TRUE(hit);
    EXPECT_EQ(md5, kAbcMd5);

    ASSERT_TRUE(cache.Save(dir / "cache.txt"));
    HashCache reloaded(0);
    ASSERT_TRUE(reloaded.Load(dir / "cache.txt"));
    ASSERT_TRUE(reloaded.Md5Of("data.pak", file, &md5, &size, &hit));
    EXPECT_TRUE(hit);

    const auto written = std::filesystem::last_write_time(file);
    Write(file, "abd");
    std::filesystem::last_write_time(file, written);
    ASSERT_TRUE(reloaded.Md5Of("data.pak", file, &md5, &size, &hit));
    EXPECT_FALSE(hit);
    EXPECT_NE(md5, kAbcMd5);

    std::filesystem::remove(file);
    EXPECT_FALSE(reloaded.Md5Of("data.pak", file, &md5, &size, &hit));
}

// An entry is trusted only when every field of its stamp matches the file's: a cache
// entry with a wrong digest shows whether it was used.
TEST(HashCacheTest, AnyStampFieldDifferenceRehashes) {
    orvtest::TempDir dir;
    const std::string file = dir / "a.bin";
    Write(file, "abc");
    platform::FileStamp real;
    ASSERT_TRUE(platform::StampOf(file, &real));
    const int64_t hashed = platform::WallClockNs();
    const struct {
        const char* what;
        void (*change)(platform::FileStamp*);
        bool trusted;
    } cases[] = {
        {"same stamp", [](platform::FileStamp*) {}, true},
        {"size", [](platform::FileStamp* s) { s->size += 1; }, false},
        {"modification ns", [](platform::FileStamp* s) { s->modifiedNs += 1; }, false},
        {"change ns", [](platform::FileStamp* s) { s->changedNs += 1; }, false},
        {"inode", [](platform::FileStamp* s) { s->inode += 1; }, false},
        {"device", [](platform::FileStamp* s) { s->device += 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FileStamp stamp = real;
        c.change(&stamp);
        Write(dir / "cache.txt",
              std::string("orv-hash-cache 1\n") + Line(kOtherMd5, stamp, hashed, "a.bin"));
        HashCache cache(0);
        ASSERT_TRUE(cache.Load(dir / "cache.txt"));
        std::string md5;
        bool hit = false;
        ASSERT_TRUE(cache.Md5Of("a.bin", file, &md5, nullptr, &hit));
        EXPECT_EQ(hit, c.trusted);
        EXPECT_EQ(md5, c.trusted ? kOtherMd5 : kAbcMd5);
    }
}

// A file that changed just before its hashing is never trusted: a write within the same
// time stamp would go unseen.
TEST(HashCacheTest, FreshFilesAreNotKept) {
    orvtest::TempDir dir;
    Write(dir / "new.bin", "abc");
    HashCache cache;  // the default margin
    std::string md5;
    bool hit = true;
    ASSERT_TRUE(cache.Md5Of("new.bin", dir / "new.bin", &md5, nullptr, &hit));
    EXPECT_EQ(md5, kAbcMd5);
    EXPECT_EQ(cache.Size(), 0u);
}

// A cache that is not ours or is damaged anywhere is dropped whole and rebuilt.
TEST(HashCacheTest, DamagedOrForeignCacheIsIgnoredAndRebuilt) {
    orvtest::TempDir dir;
    const std::string file = dir / "a.bin";
    Write(file, "abc");
    platform::FileStamp s;
    ASSERT_TRUE(platform::StampOf(file, &s));
    const std::string good = Line(kOtherMd5, s, platform::WallClockNs(), "a.bin");
    const std::string header = "orv-hash-cache 1\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no header", good},
        {"other version", "orv-hash-cache 2\n" + good},
        {"cut line", header + good.substr(0, good.size() - 1)},
        {"short line", header + std::string(kOtherMd5) + " 3 1 2\n"},
        {"bad digest", header + "XYZ" + good.substr(3)},
        {"bad number", header + good + Line(kOtherMd5, s, 5, "b").replace(33, 1, "x")},
        {"duplicate name", header + good + good},
        {"empty name", header + Line(kOtherMd5, s, 5, "")},
        {"JSON", "{\"list\": {}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir / "cache.txt", c.text);
        HashCache cache(0);
        EXPECT_FALSE(cache.Load(dir / "cache.txt"));
        EXPECT_EQ(cache.Size(), 0u);
        std::string md5;
        bool hit = true;
        ASSERT_TRUE(cache.Md5Of("a.bin", file, &md5, nullptr, &hit));
        EXPECT_FALSE(hit);
        EXPECT_EQ(md5, kAbcMd5);
        ASSERT_TRUE(cache.Save(dir / "cache.txt"));
        HashCache rebuilt(0);
        EXPECT_TRUE(rebuilt.Load(dir / "cache.txt"));
        EXPECT_EQ(rebuilt.Size(), 1u);
    }
    HashCache none(0);
    EXPECT_FALSE(none.Load(dir / "missing.txt"));
}

// A cache file beyond the entry bound is not read.
TEST(HashCacheTest, OversizedCacheIsIgnored) {
    orvtest::TempDir dir;
    platform::FileStamp s;
    std::string text = "orv-hash-cache 1\n";
    for (size_t i = 0; i <= kHashCacheMaxEntries; ++i) {
        text += Line(kOtherMd5, s, 5, "f" + std::to_string(i));
    }
    Write(dir / "cache.txt", text);
    HashCache cache(0);
    EXPECT_FALSE(cache.Load(dir / "cache.txt"));
    EXPECT_EQ(cache.Size(), 0u);
}

// The installed-files check names each kind of fault, through the cache or without it.
TEST(HashCacheTest, InstalledCheckNamesWhatIsWrong) {
    orvtest::TempDir dir;
    Write(dir / "good.bin", "abc");
    Write(dir / "flipped.bin", "abd");
    Write(dir / "short.bin", "ab");
    VersionMap map;
    map["good.bin"] = {kAbcMd5, 3};
    map["flipped.bin"] = {kAbcMd5, 3};
    map["short.bin"] = {kAbcMd5, 3};
    map["gone.bin"] = {kAbcMd5, 3};
    map["../outside.bin"] = {kAbcMd5, 3};
    map[kVersionKey] = {"1_0_0", 0};
    HashCache cache(0);
    for (HashCache* used : {static_cast<HashCache*>(nullptr), &cache, &cache}) {
        const InstalledCheck check = CheckInstalledFiles(dir.path(), map, used, 2);
        EXPECT_EQ(check.checked, 5);
        EXPECT_EQ(check.changed, std::vector<std::string>{"flipped.bin"});
        EXPECT_EQ(check.resized, std::vector<std::string>{"short.bin"});
        EXPECT_EQ(check.missing, std::vector<std::string>{"gone.bin"});
        EXPECT_EQ(check.unusable, std::vector<std::string>{"../outside.bin"});
    }
    EXPECT_EQ(cache.Size(), 2u);  // the two files of the right size were hashed
}

}  // namespace
}  // namespace orv
