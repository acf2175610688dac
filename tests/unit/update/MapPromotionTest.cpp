// The fetched map replaces the installed one only when it is the map the flow fetched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "unit/patch/PatchBuilder.h"
#include "update/MapPromotion.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A one-entry map with version 1_2_3. Its parsed form plays the role of the map the flow fetched.
constexpr const char* kFetched =
    R"({"list": {"a.bin": {"md5": "0123456789abcdef0123456789abcdef", "size": 5}}, "version": "1_2_3"})";

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(MapPromotion, OnlyTheFetchedMapIsPromoted) {
    VersionMap fetched;
    ASSERT_TRUE(ParseMapText(kFetched, &fetched, nullptr));
    const std::string text = kFetched;
    struct Case {
        const char* what;
        std::string onDisk;
        std::string expectedVersion;
    };
    // Each case puts a file on disk that differs from the fetched map, whether truncated, empty,
    // with another md5 or with another version. All of them must be refused.
    const Case refused[] = {
        {"truncated", text.substr(0, text.size() / 2), "1_2_3"},
        {"empty", "", "1_2_3"},
        {"stale entries",
         R"({"list": {"a.bin": {"md5": "ffffffffffffffffffffffffffffffff", "size": 5}}, "version": "1_2_3"})",
         "1_2_3"},
        {"stale version",
         R"({"list": {"a.bin": {"md5": "0123456789abcdef0123456789abcdef", "size": 5}}, "version": "1_2_2"})",
         "1_2_3"},
    };
    orvtest::TempDir dir;
    const std::string tmp = dir / "tmp_version_map.txt";
    const std::string installed = dir / "version_map.txt";
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Write(installed, "installed");
        Write(tmp, c.onDisk);
        EXPECT_FALSE(PromoteFetchedMap(tmp, installed, fetched, c.expectedVersion));
        // After a refusal the installed map is left exactly as it was.
        EXPECT_EQ(orvtest::ReadFile(installed), "installed");
    }
    fs::remove(tmp);
    // A missing temporary file is refused as well.
    EXPECT_FALSE(PromoteFetchedMap(tmp, installed, fetched, "1_2_3"));

    Write(tmp, text);
    // Once the text and the version both match, the installed map takes the temporary file's
    // content and the temporary file is gone, so the file was moved rather than copied.
    EXPECT_TRUE(PromoteFetchedMap(tmp, installed, fetched, "1_2_3"));
    EXPECT_EQ(orvtest::ReadFile(installed), text);
    EXPECT_FALSE(fs::exists(tmp));
    // Without an expected version only the entries are compared.
    Write(tmp, text);
    EXPECT_TRUE(PromoteFetchedMap(tmp, installed, fetched, ""));
}

}  // namespace
}  // namespace orv
