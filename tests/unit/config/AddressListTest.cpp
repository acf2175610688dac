// Addresses from a directory answer: only well-formed http and https URLs are used.
#include "config/AddressList.h"

#include <gtest/gtest.h>

#include "config/GateConfig.h"
#include "config/JsonFile.h"

namespace orv {
namespace {

// Parses test JSON and records a non-fatal failure when the text does not parse, returning
// whatever value ParseJson left.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(ParseJson(text, &value)) << text;
    return value;
}

TEST(AddressList, TakesOnlyWebAddresses) {
    struct Case {
        // The raw member value given to AddressList, which accepts a single URL string or a
        // non-empty array of them.
        const char* json;  // the member's value
        bool ok;
        std::vector<std::string> addresses;
    };
    const Case cases[] = {
        {R"("http://cdn.example/game/")", true, {"http://cdn.example/game/"}},
        {R"(["https://a.example/", "HTTP://b.example:8080/x"])",
         true,
         {"https://a.example/", "HTTP://b.example:8080/x"}},
        {"12345", false, {}},                        // a number would become a host name
        {"null", false, {}},                         // missing
        {R"({"host": "a"})", false, {}},             // an object
        {"[]", false, {}},                           // nothing to use
        {R"(["http://a.example/", 7])", false, {}},  // one bad entry spoils the list
        {R"("cdn.example/game/")", false, {}},       // no scheme: a bare path
        {R"("ftp://cdn.example/")", false, {}},      // another scheme
        {R"("file:///etc/")", false, {}},
        {R"("http:///nohost")", false, {}},
        {R"("http://a.example/x y")", false, {}},  // white space inside
        {R"("http://a.example/\n")", false, {}},   // a control character
    };
    for (const Case& c : cases) {
        // The "stale" seed shows AddressList replaces the vector on every call: it is left empty
        // on refusal and holds only the new addresses on success.
        std::vector<std::string> addresses{"stale"};
        std::string error;
        EXPECT_EQ(AddressList(Parse(c.json), "DlcAddr", &addresses, &error), c.ok) << c.json;
        EXPECT_EQ(addresses, c.addresses) << c.json;
        if (!c.ok) {
            // rfind at position 0 checks that the error starts with the fixed prefix followed by
            // the member name that was passed, here DlcAddr.
            EXPECT_EQ(error.rfind("Malformed directory answer: DlcAddr", 0), 0u) << error;
        }
    }
}

TEST(AddressList, DirectoryAnswersWithMalformedAddressesFail) {
    std::vector<std::string> addresses;
    std::vector<std::string> preDownload;
    std::string error;
    // AnswerAddresses applies the same check to DlcAddr and, when its last argument asks for
    // pre-download addresses, to PreDlcAddr inside the JSON text held in Others.
    EXPECT_FALSE(AnswerAddresses(R"({"DlcAddr": 8080})", &addresses, &preDownload, &error, true));
    EXPECT_NE(error.find("Malformed directory answer"), std::string::npos) << error;
    EXPECT_FALSE(AnswerAddresses(
        R"({"DlcAddr": "http://a.example/", "Others": "{\"PreDlcAddr\": [\"evil\"]}"})", &addresses,
        &preDownload, &error, true));
    EXPECT_NE(error.find("PreDlcAddr"), std::string::npos) << error;
    EXPECT_TRUE(AnswerAddresses(
        R"({"DlcAddr": "http://a.example/", "Others": "{\"PreDlcAddr\": [\"https://p.example/\"]}"})",
        &addresses, &preDownload, &error, true));
    EXPECT_EQ(preDownload, std::vector<std::string>{"https://p.example/"});
    // ChannelAnswerAddresses reads TW_pc_addr from the info entry, and an object there is refused
    // with the same prefix naming that member.
    EXPECT_FALSE(ChannelAnswerAddresses(R"({"info": ["{\"TW_pc_addr\": {\"a\": 1}}"]})", &addresses,
                                        &error));
    EXPECT_NE(error.find("Malformed directory answer: TW_pc_addr"), std::string::npos) << error;
}

}  // namespace
}  // namespace orv
