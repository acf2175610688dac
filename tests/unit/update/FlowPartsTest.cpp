// Pure pieces of the flow: the directory path, the error dialog text, the answer dump
// and the apply record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/CurrentDir.h"
#include "support/TempDir.h"
#include "update/ApplyRecord.h"
#include "update/FlowErrors.h"
#include "update/PrepareState.h"

namespace orv {
namespace {

// Reads the whole file as bytes in binary mode, so the dump can be compared byte for byte with the
// body that was written.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cases show that spaces and tabs are stripped from the key and the udid (" ab c" becomes
// "abc", "PC 1123\t" becomes "PC1123"), that a non-empty key is used as given whatever the
// version, that an empty key is built from a fixed prefix followed by the version (possibly
// empty), and that only the qa flag appends "&is_qa=true".
TEST(GatePath, KeyVersionIdentifierAndQaSwitch) {
    struct Case {
        std::string key, version, udid;
        bool qa;
        std::string path;
    };
    const Case cases[] = {
        {"abc", "10077_1_5", "PC1123", false, "get/urls?key=abc&udid=PC1123"},
        {" ab c", "", "PC 1123\t", true, "get/urls?key=abc&udid=PC1123&is_qa=true"},
        {"", "", "id", false, "get/urls?key=WIN10TW_&udid=id"},
        {"", "10077_1_5", "id", false, "get/urls?key=WIN10TW_10077_1_5&udid=id"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GatePath(c.key, c.version, c.udid, c.qa), c.path);
    }
}

// With only a message set the text is that message alone; once errorCode -2 and a detail are set
// it becomes the code, a newline, then the message with the detail in parentheses.
TEST(ErrorDialogText, CodeMessageAndDetail) {
    PrepareState state(kGameFlow);
    state.errorMessage = "Request Failed:timeout";
    EXPECT_EQ(ErrorDialogText(state), "Request Failed:timeout");
    state.errorCode = -2;
    state.errorDetail = "get/urls?key=a/";
    EXPECT_EQ(ErrorDialogText(state), "-2\nRequest Failed:timeout(get/urls?key=a/)");
}

// The limit sits between 128 and 129 bytes: 128 bytes come back unchanged and write nothing, while
// 129 bytes go to exception/response.txt under the current directory (the temporary one here) and
// only a notice is returned.
TEST(ResponseDetail, LongAnswersGoToTheDumpFile) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    const std::string shortBody(128, 's');
    EXPECT_EQ(ResponseDetail(shortBody), shortBody);
    EXPECT_FALSE(std::filesystem::exists("exception/response.txt"));
    const std::string longBody(129, 'l');
    EXPECT_EQ(ResponseDetail(longBody),
              "The information has been saved to file:exception/response.txt");
    EXPECT_EQ(Read("exception/response.txt"), longBody);
}

// The record is written, then read into a fresh value and compared field by field.
TEST(ApplyRecord, RoundTripAndUnreadableShapes) {
    orvtest::TempDir dir;
    const std::string path = dir / "apply_list.txt";
    ApplyRecord record{"10077_1_2", {"a", "b/c"}};
    ASSERT_TRUE(WriteApplyRecord(path, record));
    ApplyRecord read;
    ASSERT_TRUE(ReadApplyRecord(path, &read));
    EXPECT_EQ(read.version, "10077_1_2");
    EXPECT_EQ(read.fileList, record.fileList);
    // The record replaces the old one whole; no temporary file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Each shape fails: not JSON, a non-string version, an object instead of a list, and a
    // top-level array. Since read still held two names from the round trip, each failure must also
    // leave fileList empty.
    for (const char* text : {"not json", "{\"version\": 1, \"fileList\": []}",
                             "{\"version\": \"v\", \"fileList\": {}}", "[]"}) {
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_FALSE(ReadApplyRecord(path, &read)) << text;
        EXPECT_TRUE(read.fileList.empty());
    }
    // Nothing is written without a version or without names.
    std::filesystem::remove(path);
    // Both writes report success even though the emptiness of the version or of the list means no
    // file is created.
    EXPECT_TRUE(WriteApplyRecord(path, ApplyRecord{"v", {}}));
    EXPECT_TRUE(WriteApplyRecord(path, ApplyRecord{"", {"a"}}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace orv
