/*
 * Tests the JSON helpers: the lenient grammar of ParseJson and its error reporting, ReadJsonFile's
 * refusal of missing or oversized files, the fixed text form StyledJson produces, and the
 * conversions StringList and MemberOf make from loosely typed values. WriteJsonFile is checked by
 * reading its output back with ReadJsonFile, so the two must agree on the format.
 */
#include "config/JsonFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

TEST(ParseJson, AcceptsByteOrderMarkCommentsAndTrailingCommas) {
    Json::Value root;
    ASSERT_TRUE(ParseJson("\xEF\xBB\xBF{ // note\n \"a\": [1, 2,], /* x */ \"b\": true, }", &root));
    EXPECT_EQ(root["a"].size(), 2u);
    EXPECT_TRUE(root["b"].asBool());
}

TEST(ParseJson, ReportsErrorsAndLeavesRootAlone) {
    Json::Value root = "unchanged";
    std::string errors;
    // A truncated object fails, fills the error text and leaves the earlier value of root in
    // place; an empty input fails too.
    EXPECT_FALSE(ParseJson("{\"a\": ", &root, &errors));
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(root.asString(), "unchanged");
    EXPECT_FALSE(ParseJson("", &root));
}

TEST(ParseJson, DeepNestingFailsWithoutThrowing) {
    // A hundred thousand unclosed brackets must come back as a failed parse with an error message,
    // not as an exception.
    std::string deep(100000, '[');
    Json::Value root;
    std::string errors;
    EXPECT_FALSE(ParseJson(deep, &root, &errors));
    EXPECT_FALSE(errors.empty());
}

TEST(ReadJsonFile, FailsOnMissingAndOversizedFiles) {
    orvtest::TempDir dir;
    Json::Value root;
    EXPECT_FALSE(ReadJsonFile(dir / "missing.json", &root));

    // The quotes and brackets add four bytes, so this valid JSON file is kMaxJsonFileBytes + 4
    // bytes long, and ReadJsonFile refuses it.
    std::string big = "[\"" + std::string(kMaxJsonFileBytes, 'x') + "\"]";
    ASSERT_TRUE(WriteWholeFile(dir / "big.json", big));
    EXPECT_FALSE(ReadJsonFile(dir / "big.json", &root));
}

TEST(StyledJson, TabIndentedSortedKeysAndEscapedNonAscii) {
    Json::Value value(Json::objectValue);
    value["b"] = 1;
    value["B"] = "\xC3\xA9";  // é
    value["a"] = Json::Value(Json::arrayValue);
    value["a"].append(true);
    EXPECT_EQ(StyledJson(value),
              "{\n\t\"B\" : \"\\u00e9\",\n\t\"a\" : \n\t[\n\t\ttrue\n\t],\n"
              "\t\"b\" : 1\n}");
}

TEST(WriteJsonFile, WritesTextThatReadsBack) {
    orvtest::TempDir dir;
    Json::Value value(Json::objectValue);
    value["name"] = "\xE4\xB8\xAD";
    ASSERT_TRUE(WriteJsonFile(dir / "out.json", value));
    Json::Value back;
    ASSERT_TRUE(ReadJsonFile(dir / "out.json", &back));
    EXPECT_EQ(back, value);
    // The write fails when the parent folder does not exist.
    EXPECT_FALSE(WriteJsonFile(dir / "no/such/folder/out.json", value));
}

TEST(StringList, ConvertsArraysAndSingleValues) {
    struct Case {
        const char* json;
        std::vector<std::string> expected;
    };
    // Scalars become text (5 gives "5", true gives "true"), a lone scalar becomes a one-item list,
    // and null, a missing key or an object give nothing; inside an array, objects and nested
    // arrays are skipped.
    const Case cases[] = {
        {R"({"m": ["a", "b"]})", {"a", "b"}},
        {R"({"m": "one"})", {"one"}},
        {R"({"m": []})", {}},
        {R"({"m": null})", {}},
        {R"({})", {}},
        {R"({"m": 5})", {"5"}},
        {R"({"m": true})", {"true"}},
        {R"({"m": {"x": 1}})", {}},
        {R"({"m": ["a", {"x": 1}, ["b"], 7, false]})", {"a", "7", "false"}},
    };
    for (const Case& c : cases) {
        Json::Value root;
        ASSERT_TRUE(ParseJson(c.json, &root)) << c.json;
        EXPECT_EQ(StringList(root["m"]), c.expected) << c.json;
    }
}

TEST(MemberOf, NonObjectsGiveNull) {
    Json::Value root;
    ASSERT_TRUE(ParseJson("[1, 2]", &root));
    EXPECT_TRUE(MemberOf(root, "a").isNull());
    ASSERT_TRUE(ParseJson("\"text\"", &root));
    EXPECT_TRUE(MemberOf(root, "a").isNull());
    ASSERT_TRUE(ParseJson(R"({"a": 3})", &root));
    EXPECT_EQ(MemberOf(root, "a").asInt(), 3);
    EXPECT_TRUE(MemberOf(root, "b").isNull());
}

}  // namespace
}  // namespace orv
