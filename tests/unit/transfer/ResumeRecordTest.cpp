/*
 * Checks the resume record kept beside a partly downloaded file. ResumeRecordText writes the part
 * list and md5 as tab-styled JSON. ParseResumeRecord checks a record against an expected md5 and
 * file size, and returns a verdict with the parts still open. WriteResumeRecord and
 * HasMatchingResumeRecord store and test the record at the file's path plus ".cfg". Each part is
 * {index, begin, end}: it is open while begin ≤ end and complete when begin is end + 1.
 */
#include "transfer/ResumeRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// The styled form uses tabs, " : " separators, keys in alphabetical order and no trailing newline.
TEST(ResumeRecord, TextIsTheStyledForm) {
    EXPECT_EQ(ResumeRecordText({{0, 0, 33554431}}, ""),
              "{\n\t\"infoList\" : \n\t[\n\t\t{\n\t\t\t\"begin\" : 0,\n\t\t\t\"end\" : "
              "33554431,\n\t\t\t\"index\" : 0\n\t\t}\n\t],\n\t\"md5\" : \"\"\n}");
}

// Text that is not JSON is kUnusable. A record that parses but has another md5, wrong types, no
// parts or bad ranges is kStale. With size 150 the last valid end is 149, so an end of 150 is
// stale. In the written form parts 0 and 2 are open and part 1 (begin 100, end 99) is done, which
// gives 2 open parts.
TEST(ResumeRecord, ParseVerdicts) {
    struct Case {
        const char* name;
        std::string text;
        RecordVerdict verdict;
        size_t open;
    };
    const std::string md5 = "\"md5\": \"" + kMd5 + "\"";
    const Case cases[] = {
        {"not json", "{ broken", RecordVerdict::kUnusable, 0},
        {"written form", ResumeRecordText({{0, 10, 99}, {1, 100, 99}, {2, 100, 149}}, kMd5),
         RecordVerdict::kOpenParts, 2},
        {"other md5", ResumeRecordText({{0, 0, 99}}, "ffff"), RecordVerdict::kStale, 0},
        {"md5 not a string", R"({"md5": 5, "infoList": []})", RecordVerdict::kStale, 0},
        {"list not an array", "{" + md5 + R"(, "infoList": {}})", RecordVerdict::kStale, 0},
        {"every part complete", ResumeRecordText({{0, 100, 99}, {1, 150, 149}}, kMd5),
         RecordVerdict::kComplete, 0},
        {"no parts at all", "{" + md5 + R"(, "infoList": []})", RecordVerdict::kStale, 0},
        {"negative begin", ResumeRecordText({{0, -1, 99}}, kMd5), RecordVerdict::kStale, 0},
        {"end past size", ResumeRecordText({{0, 0, 150}}, kMd5), RecordVerdict::kStale, 0},
        {"begin past end + 1", ResumeRecordText({{0, 0, 9}, {1, 60, 40}}, kMd5),
         RecordVerdict::kStale, 0},
        {"overlap", ResumeRecordText({{0, 0, 60}, {1, 60, 99}}, kMd5), RecordVerdict::kStale, 0},
        {"same index twice", ResumeRecordText({{0, 0, 9}, {0, 50, 59}}, kMd5),
         RecordVerdict::kStale, 0},
        {"element not an object", "{" + md5 + R"(, "infoList": [3]})", RecordVerdict::kStale, 0},
        {"begin not an integer",
         "{" + md5 + R"(, "infoList": [{"begin": "0", "end": 5, "index": 0}]})",
         RecordVerdict::kStale, 0},
        {"begin beyond 32 bits",
         "{" + md5 + R"(, "infoList": [{"begin": 4294967296, "end": 5, "index": 0}]})",
         RecordVerdict::kStale, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PartRange> open;
        // open is filled only for kOpenParts, and every other case here leaves it empty.
        EXPECT_EQ(ParseResumeRecord(c.text, kMd5, 150, &open), c.verdict);
        EXPECT_EQ(open.size(), c.open);
    }
}

// Open parts come back in record order (index 3, then 1), not sorted by index.
TEST(ResumeRecord, OpenPartsKeepRecordOrder) {
    std::vector<PartRange> open;
    ASSERT_EQ(
        ParseResumeRecord(ResumeRecordText({{3, 90, 99}, {1, 10, 19}}, kMd5), kMd5, 100, &open),
        RecordVerdict::kOpenParts);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].index, 3);
    EXPECT_EQ(open[0].begin, 90);
    EXPECT_EQ(open[1].end, 19);
}

// Writing creates the missing deep/dir directories, and the second write replaces the first whole.
// No ".tmp" file is left beside the record.
TEST(ResumeRecord, WriteReplacesWholeAndMatches) {
    orvtest::TempDir temp;
    const std::string file = temp / "deep/dir/ZEMA.exe.patch";
    ASSERT_TRUE(WriteResumeRecord(file, {{0, 0, 9}}, kMd5));
    EXPECT_EQ(ResumeRecordPath(file), temp / "deep/dir/ZEMA.exe.patch.cfg");
    ASSERT_TRUE(WriteResumeRecord(file, {{0, 5, 9}}, kMd5));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(ResumeRecordPath(file), &text));
    EXPECT_EQ(text, ResumeRecordText({{0, 5, 9}}, kMd5));
    EXPECT_FALSE(std::filesystem::exists(ResumeRecordPath(file) + ".tmp"));
    EXPECT_TRUE(HasMatchingResumeRecord(file, kMd5));
    EXPECT_FALSE(HasMatchingResumeRecord(file, "other"));
    // A file with no record beside it does not match.
    EXPECT_FALSE(HasMatchingResumeRecord(temp / "none", kMd5));
    // Matching reads only "md5": a record with bad ranges still matches and stays.
    ASSERT_TRUE(WriteWholeFile(ResumeRecordPath(file), "{\"md5\": \"" + kMd5 + "\"}"));
    EXPECT_TRUE(HasMatchingResumeRecord(file, kMd5));
    EXPECT_TRUE(std::filesystem::exists(ResumeRecordPath(file)));
}

}  // namespace
}  // namespace orv
