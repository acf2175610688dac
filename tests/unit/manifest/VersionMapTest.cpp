/*
 * These tests cover the version map code. ParseMapText reads two forms: a listed form, with
 * entries under "list" and a string "version", and a flat form, with entries at the top level and
 * the version kept as a "version" pseudo-entry whose md5 holds it. ReadMapFile and ReadMapVersion
 * read the same forms from files, and CompareMaps works out which files to fetch and which to
 * remove. ListedMapText writes the listed form back for the reader to parse.
 */
#include "manifest/VersionMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace orv {
namespace {

const std::string kMd5A = "0123456789abcdef0123456789abcdef";
const std::string kMd5B = "fedcba9876543210fedcba9876543210";

struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    VersionMap expected;
};

// gtest calls this to print a parameter, so a failing case shows its name instead of raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseMapTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMapTextTest, ParsesOrRejects) {
    const ParseCase& c = GetParam();
    // The map starts with a stale entry. On success it must be replaced, and on failure the map
    // must end up empty.
    VersionMap map{{"stale", {kMd5A, 1}}};
    std::string error;
    EXPECT_EQ(ParseMapText(c.text, &map, &error), c.ok) << error;
    if (c.ok) {
        ASSERT_EQ(map.size(), c.expected.size());
        for (const auto& [key, entry] : c.expected) {
            ASSERT_TRUE(map.count(key)) << key;
            EXPECT_EQ(map[key].md5, entry.md5) << key;
            EXPECT_EQ(map[key].size, entry.size) << key;
        }
    } else {
        EXPECT_TRUE(map.empty());
        EXPECT_FALSE(error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseMapTextTest,
    ::testing::Values(
        ParseCase{"Listed",
                  R"({"list": {"a/b.bin": {"md5": "0123456789abcdef0123456789abcdef", "size": 7},
                      "ZEMA.exe": {"md5": "fedcba9876543210fedcba9876543210", "size": 2147483647}},
                      "version": "1_2_3"})",
                  true,
                  {{"a/b.bin", {kMd5A, 7}}, {"ZEMA.exe", {kMd5B, 2147483647}}}},
        ParseCase{"ListedEmptyListIsNotRoot", R"({"list": {}, "version": "1_2_3"})", true, {}},
        ParseCase{"FlatKeepsVersion",
                  R"({"f": {"md5": "0123456789abcdef0123456789abcdef", "size": 3},
                      "version": {"md5": "100_1_2"}})",
                  true,
                  {{"f", {kMd5A, 3}}, {"version", {"100_1_2", 0}}}},
        ParseCase{"FlatOnlyVersion",
                  R"({"version": {"md5": "1_0_0"}})",
                  true,
                  {{"version", {"1_0_0", 0}}}},
        ParseCase{"OtherMembersIgnored",
                  R"({"f": {"md5": "m", "size": 2, "extra": [1]}})",
                  true,
                  {{"f", {"m", 2}}}},
        ParseCase{"Empty", "", false, {}}, ParseCase{"NotJson", "{\"f\": ", false, {}},
        ParseCase{"RootArray", "[1, 2]", false, {}},
        ParseCase{"ListNotObject", R"({"list": [1]})", false, {}},
        ParseCase{"EntryNotObject", R"({"list": {"f": "abc"}})", false, {}},
        ParseCase{"SizeBeyond32Bits", R"({"f": {"md5": "m", "size": 2147483648}})", false, {}},
        ParseCase{"SizeNotInteger", R"({"f": {"md5": "m", "size": "12"}})", false, {}},
        ParseCase{"Md5Object", R"({"f": {"md5": {}, "size": 1}})", false, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ReadMapFileTest, ReadsFileAndFailsOnMissingFile) {
    orvtest::TempDir dir;
    std::ofstream(dir / "map.txt") << R"({"list": {"f": {"md5": "m", "size": 5}}, "version": "v"})";
    VersionMap map{{"stale", {}}};
    std::string error;
    ASSERT_TRUE(ReadMapFile(dir / "map.txt", &map, &error)) << error;
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map["f"].size, 5);

    // A missing file also clears a map that was just filled.
    EXPECT_FALSE(ReadMapFile(dir / "missing.txt", &map, &error));
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(error.empty());
}

TEST(CheckJsonTextTest, AcceptsOnlyNonEmptyJson) {
    const std::string good = R"({"a": 1})";
    EXPECT_TRUE(CheckJsonText(good.data(), good.size()));
    EXPECT_FALSE(CheckJsonText(good.data(), 0));
    // The first 4 bytes, {"a", are incomplete JSON, so a length that cuts the text short makes it
    // invalid.
    EXPECT_FALSE(CheckJsonText(good.data(), 4));  // cut short
    EXPECT_FALSE(CheckJsonText(nullptr, 0));
}

TEST(CompareMapsTest, DiffsAndRemoves) {
    VersionMap local{{"a", {kMd5A, 1}},
                     {"b", {kMd5A, 2}},
                     {"c", {kMd5A, 3}},
                     {"z", {kMd5A, 4}},
                     {"version", {"1_0_0", 0}}};
    // Entries are compared by md5 alone, so "a" is not fetched. "b" has a changed md5 and "n" is
    // new, so both go to update, which loses its stale entry.
    const VersionMap remote{{"a", {kMd5A, 99}},  // same md5, other size: not fetched
                            {"b", {kMd5B, 2}},   // changed
                            {"n", {kMd5B, 5}},   // new
                            {"version", {"1_0_1", 0}}};
    VersionMap update{{"stale", {}}};
    std::vector<std::string> removed{"kept"};
    CompareMaps(&local, remote, &update, &removed);

    ASSERT_EQ(update.size(), 2u);
    EXPECT_EQ(update["b"].md5, kMd5B);
    EXPECT_EQ(update["n"].size, 5);
    // Names only in local are appended after what removed already held. The version pseudo-entry
    // is never listed there.
    EXPECT_EQ(removed, (std::vector<std::string>{"kept", "c", "z"}));
    EXPECT_EQ(local.size(), 2u);
    // local keeps only the entries removed for lack of a remote match. Matched entries are erased,
    // and so is "version", leaving 2 of the 5.
    EXPECT_TRUE(local.count("c") && local.count("z"));
}

TEST(CompareMapsTest, FlatLocalAgainstListedRemoveNoVersionFile) {
    // A flat-form local map carries the "version" pseudo-entry; a listed-form remote map
    // does not. The pseudo-entry names no file and must not be deleted as one.
    VersionMap local{{"a", {kMd5A, 1}}, {"version", {"1_0_0", 0}}};
    VersionMap update;
    std::vector<std::string> removed;
    // The remote map has no "version" entry, but the local pseudo-entry must not be reported as a
    // file to remove.
    CompareMaps(&local, {{"a", {kMd5A, 1}}}, &update, &removed);
    EXPECT_TRUE(update.empty());
    EXPECT_TRUE(removed.empty());
}

TEST(CompareMapsTest, IdenticalMapsGiveNothing) {
    const VersionMap remote{{"a", {kMd5A, 1}}, {"d/e", {kMd5B, 2}}};
    VersionMap local = remote;
    VersionMap update;
    std::vector<std::string> removed;
    CompareMaps(&local, remote, &update, &removed);
    EXPECT_TRUE(update.empty());
    EXPECT_TRUE(removed.empty());
    // Every local entry found in remote is erased, so identical maps leave local empty.
    EXPECT_TRUE(local.empty());
}

TEST(CompareMapsTest, EmptyLocalTakesEverythingButVersion) {
    VersionMap local;
    VersionMap update;
    std::vector<std::string> removed;
    // A remote map holding only "version" has nothing to fetch, because the pseudo-entry is never
    // a file.
    CompareMaps(&local, {{"version", {"1_0_0", 0}}}, &update, &removed);
    EXPECT_TRUE(update.empty());

    CompareMaps(&local, {{"a", {kMd5A, 1}}, {"version", {"1_0_0", 0}}}, &update, &removed);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_TRUE(update.count("a"));
    EXPECT_TRUE(removed.empty());
}

TEST(MapVersionTest, ReadsVersionEntry) {
    EXPECT_EQ(MapVersion({{"version", {"1_2_3", 0}}}), "1_2_3");
    // With no "version" entry the result is empty text.
    EXPECT_EQ(MapVersion({{"a", {kMd5A, 1}}}), "");
}

TEST(ReadMapVersionTest, BothFormsAndDefaults) {
    orvtest::TempDir dir;
    const struct {
        const char* text;  // nullptr: no file
        const char* expected;
    } cases[] = {
        {R"({"list": {}, "version": "100_1_2"})", "100_1_2"},
        {R"({"a": {"md5": "m", "size": 1}, "version": {"md5": "100_1_3"}})", "100_1_3"},
        {R"({"list": {}})", "dflt"},
        {R"({"version": 5})", "dflt"},
        {"not json", "dflt"},
        {"[]", "dflt"},
        {nullptr, "dflt"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "map.txt";
        // Removing the file left by the previous case lets the nullptr case test a missing file.
        std::remove(path.c_str());
        if (c.text) {
            std::ofstream(path) << c.text;
        }
        std::string version = "stale";
        // The default replaces the old value when the version is missing, is not a string in the
        // listed form (5), or when the file is not JSON, is an array or is missing.
        ReadMapVersion(path, &version, "dflt");
        EXPECT_EQ(version, c.expected) << (c.text ? c.text : "(no file)");
    }
}

TEST(ListedMapTextTest, RoundTripsThroughTheReader) {
    // A size of 0 and the 32-bit maximum both survive the write and the read.
    const VersionMap map{{"b/c", {kMd5A, 0}}, {"a", {kMd5B, 2147483647}}};
    const std::string text = ListedMapText(map, "3_2_1");
    // "list" is written before "version".
    EXPECT_LT(text.find("\"list\""), text.find("\"version\""));
    EXPECT_NE(text.find("\n\t\"list\""), std::string::npos);  // tab indentation

    VersionMap read;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, &read, &error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read["a"].md5, kMd5B);
    EXPECT_EQ(read["a"].size, 2147483647);
    EXPECT_EQ(read["b/c"].md5, kMd5A);
}

}  // namespace
}  // namespace orv
