/*
 * Tests reading and writing the record as JSON and reading the gid file. ReadRecord takes each of
 * the five keys only when its JSON type fits the field, WriteRecord writes all of them in
 * StyledJson form, and ReadGid looks in two folders in order and returns the file's bytes as they
 * are.
 */
#include "config/LogRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/FileUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

// Compares the five fields the record's JSON holds; a default record is the expected value for
// keys that are absent or refused.
void ExpectSame(const LogRecord& actual, const LogRecord& expected) {
    EXPECT_EQ(actual.firstInstall, expected.firstInstall);
    EXPECT_EQ(actual.downloadSize, expected.downloadSize);
    EXPECT_EQ(actual.downloadSpeed, expected.downloadSpeed);
    EXPECT_EQ(actual.downloadTime, expected.downloadTime);
    EXPECT_EQ(actual.downloadVersion, expected.downloadVersion);
}

TEST(ReadRecord, TakesOnlyWellTypedKeys) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        std::function<void(LogRecord*)> expect;
    };
    // Each lambda turns a default record into the expected one; keys of the wrong type keep the
    // default, as do -1 and 18446744073709551616 (2^64) for the unsigned counts, and a damaged
    // file returns false with every field at its default.
    const Case cases[] = {
        {"empty object", "{}", true, [](LogRecord*) {}},
        {"all keys",
         R"({"firstInstall": false, "downloadSize": 123456789012, "downloadSpeed": 5,
             "downloadTime": 60, "downloadVersion": "1.2.3"})",
         true,
         [](LogRecord* r) {
             r->firstInstall = false;
             r->downloadSize = 123456789012u;
             r->downloadSpeed = 5;
             r->downloadTime = 60;
             r->downloadVersion = "1.2.3";
         }},
        {"beyond the signed range",
         R"({"downloadSize": 9223372036854775808, "downloadTime": 18446744073709551615})", true,
         [](LogRecord* r) {
             r->downloadSize = 9223372036854775808u;
             r->downloadTime = 18446744073709551615u;
         }},
        {"wrong types",
         R"({"firstInstall": 0, "downloadSize": -1, "downloadSpeed": "5",
             "downloadTime": 18446744073709551616, "downloadVersion": 3})",
         true, [](LogRecord*) {}},
        {"damaged", R"({"firstInstall": false,,})", false, [](LogRecord*) {}},
    };
    orvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(dir / "Log.json", c.text));
        LogRecord read;
        LogRecord expected;
        c.expect(&expected);
        EXPECT_EQ(ReadRecord(dir / "Log.json", &read), c.ok);
        ExpectSame(read, expected);
    }
}

TEST(WriteRecord, WritesAllKeysAndReadsBack) {
    orvtest::TempDir dir;
    LogRecord record;
    record.firstInstall = false;
    record.downloadSize = 1;
    record.downloadSpeed = 2;
    record.downloadTime = 3;
    record.downloadVersion = "2.0";
    ASSERT_TRUE(WriteRecord(dir / "Log.json", record));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "Log.json", &text));
    EXPECT_EQ(text,
              "{\n\t\"downloadSize\" : 1,\n\t\"downloadSpeed\" : 2,\n\t\"downloadTime\" : 3,\n"
              "\t\"downloadVersion\" : \"2.0\",\n\t\"firstInstall\" : false\n}");
    LogRecord back;
    ASSERT_TRUE(ReadRecord(dir / "Log.json", &back));
    ExpectSame(back, record);
}

TEST(WriteRecord, CountsBeyondTheSignedRangeStayNonNegative) {
    orvtest::TempDir dir;
    LogRecord record;
    // 2^64 - 1 reads back as 2^63 - 1 (9223372036854775807): the written count is limited to the
    // signed 64-bit range, though ReadRecord accepts values up to 2^64 - 1.
    record.downloadSize = 18446744073709551615u;
    ASSERT_TRUE(WriteRecord(dir / "Log.json", record));
    LogRecord back;
    ASSERT_TRUE(ReadRecord(dir / "Log.json", &back));
    EXPECT_EQ(back.downloadSize, 9223372036854775807u);
}

TEST(ReadGid, SaveFolderFirstThenGameFolderByteForByte) {
    orvtest::TempDir dir;
    const std::string save = dir / "save";
    const std::string game = dir / "game";
    ASSERT_TRUE(CreateDirectories(save));
    ASSERT_TRUE(CreateDirectories(game + "/save"));
    EXPECT_EQ(ReadGid(save, game), "");

    // The gid is returned byte for byte, leading space and CRLF included; save/gid.txt under the
    // game folder is used only while the save folder has none.
    ASSERT_TRUE(WriteWholeFile(game + "/save/gid.txt", " game-gid\r\n"));
    EXPECT_EQ(ReadGid(save, game), " game-gid\r\n");

    ASSERT_TRUE(WriteWholeFile(save + "/gid.txt", "save-gid\n"));
    EXPECT_EQ(ReadGid(save, game), "save-gid\n");
    // A trailing slash on the save folder still finds its file, and an empty game folder does no
    // harm when the save folder has one.
    EXPECT_EQ(ReadGid(save + "/", ""), "save-gid\n");
}

}  // namespace
}  // namespace orv
