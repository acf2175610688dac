/*
 * Checks the readers for the gate configuration, the extra config file and directory answers.
 * ReadGateConfig leaves a GateConfig at its defaults when the file is missing, damaged or not an
 * object, and otherwise converts each key on its own. AnswerAddresses and ChannelAnswerAddresses
 * parse a directory answer's JSON text into address lists. They report the outcome through a bool
 * and an error text.
 */
#include "config/GateConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using Strings = std::vector<std::string>;

// CaBundle is not compared here.
void ExpectSame(const GateConfig& actual, const GateConfig& expected) {
    EXPECT_EQ(actual.GateKey, expected.GateKey);
    EXPECT_EQ(actual.GateURLs, expected.GateURLs);
    EXPECT_EQ(actual.QaGate, expected.QaGate);
    EXPECT_EQ(actual.DisableAutoEnterGame, expected.DisableAutoEnterGame);
    EXPECT_EQ(actual.DlcURLs, expected.DlcURLs);
    EXPECT_EQ(actual.ActivityURL, expected.ActivityURL);
    EXPECT_EQ(actual.RefreshInterval, expected.RefreshInterval);
    EXPECT_EQ(actual.UpdateInterval, expected.UpdateInterval);
    EXPECT_EQ(actual.TrackURL, expected.TrackURL);
}

TEST(ReadGateConfig, ConvertsOrIgnoresEachKey) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        std::function<void(GateConfig*)> expect;
    };
    // A null keeps the default, and so does any value that cannot convert. That covers objects or
    // arrays for text, strings or numbers for flags, a quoted number or 5000000000 for an
    // interval, and an object for a list. Inside a list, only the entries that are not strings are
    // dropped, as DlcURLs shows.
    const Case cases[] = {
        {"no file", nullptr, [](GateConfig*) {}},
        {"damaged", R"({"GateKey": "k")", [](GateConfig*) {}},
        {"all keys",
         R"({"GateKey": "key", "GateURLs": ["https://a", "https://b"], "QaGate": true,
             "DlcURLs": ["https://cdn"], "ActivityURL": "https://act", "RefreshInterval": 5,
             "UpdateInterval": 7, "TrackURL": "https://t", "DisableAutoEnterGame": true})",
         [](GateConfig* c) {
             c->GateKey = "key";
             c->GateURLs = {"https://a", "https://b"};
             c->QaGate = true;
             c->DlcURLs = {"https://cdn"};
             c->ActivityURL = "https://act";
             c->RefreshInterval = 5;
             c->UpdateInterval = 7;
             c->TrackURL = "https://t";
             c->DisableAutoEnterGame = true;
         }},
        {"single string list and empty list",
         R"({"GateURLs": "https://one", "DlcURLs": [], "RefreshInterval": 100})",
         [](GateConfig* c) {
             // A single string for a list key becomes a one-element list, and an empty array
             // leaves the list at its default.
             c->GateURLs = {"https://one"};
             c->RefreshInterval = 100;
         }},
        {"nulls keep defaults",
         R"({"GateKey": null, "GateURLs": null, "QaGate": null, "RefreshInterval": null})",
         [](GateConfig*) {}},
        {"unconvertible types ignored",
         R"({"GateKey": {"a": 1}, "ActivityURL": ["x"], "QaGate": "true",
             "DisableAutoEnterGame": 1, "RefreshInterval": "5", "UpdateInterval": 5000000000,
             "GateURLs": {"a": "b"}, "DlcURLs": [{"a": 1}, "https://kept"]})",
         [](GateConfig* c) { c->DlcURLs = {"https://kept"}; }},
        {"scalars as text", R"({"GateKey": 42, "TrackURL": true})",
         [](GateConfig* c) {
             // A number or boolean given for a text key is stored as its JSON text.
             c->GateKey = "42";
             c->TrackURL = "true";
         }},
        {"array root", R"(["GateKey"])", [](GateConfig*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the no-file case really finds no setting.json.
        orvtest::TempDir dir;
        if (c.text) {
            ASSERT_TRUE(WriteWholeFile(dir / "setting.json", c.text));
        }
        GateConfig read;
        GateConfig expected;
        c.expect(&expected);
        ReadGateConfig(dir / "setting.json", &read);
        ExpectSame(read, expected);
    }
}

TEST(ReadExtraConfig, TakesTheTypeOnlyAsString) {
    orvtest::TempDir dir;
    const std::string path = dir / "extra_config.txt";
    // type starts as "old" to show that a failed read leaves it untouched.
    std::string type = "old";
    EXPECT_FALSE(ReadExtraConfig(path, &type));
    EXPECT_EQ(type, "old");

    ASSERT_TRUE(WriteWholeFile(path, R"({"install_package_type": "full"})"));
    EXPECT_TRUE(ReadExtraConfig(path, &type));
    EXPECT_EQ(type, "full");

    // A non-string install_package_type still counts as a successful read but keeps the earlier
    // value "full".
    ASSERT_TRUE(WriteWholeFile(path, R"({"install_package_type": 3})"));
    EXPECT_TRUE(ReadExtraConfig(path, &type));
    EXPECT_EQ(type, "full");

    ASSERT_TRUE(WriteWholeFile(path, "not json"));
    EXPECT_FALSE(ReadExtraConfig(path, &type));
}

TEST(AnswerAddresses, ReadsDlcAndPreDownloadLists) {
    struct Case {
        const char* name;
        const char* answer;
        bool ok;
        Strings addresses;
        Strings preDownload;
        const char* error;  // nullptr: any non-empty text
    };
    // Others holds JSON inside a string. When it is not a string, does not parse or is not an
    // object, the pre-download list stays empty and the answer still succeeds. An empty or missing
    // DlcAddr or an array root gives "Get DlcAddr failed". A DlcAddr of the wrong type or holding
    // a non-URL gives the malformed-answer text.
    const Case cases[] = {
        {"array and others",
         R"({"DlcAddr": ["https://a/", "https://b/"],
             "Others": "{\"PreDlcAddr\": [\"https://p/\"]}"})",
         true,
         {"https://a/", "https://b/"},
         {"https://p/"},
         ""},
        {"single string", R"({"DlcAddr": "https://a/"})", true, {"https://a/"}, {}, ""},
        {"pre-download as one string",
         R"({"DlcAddr": ["https://x/"], "Others": "{\"PreDlcAddr\": \"https://p/\"}"})",
         true,
         {"https://x/"},
         {"https://p/"},
         ""},
        {"invalid others",
         R"({"DlcAddr": ["https://a/"], "Others": "{not json"})",
         true,
         {"https://a/"},
         {},
         ""},
        {"others not a string",
         R"({"DlcAddr": ["https://x/"], "Others": {"PreDlcAddr": ["https://p/"]}})",
         true,
         {"https://x/"},
         {},
         ""},
        {"others not an object",
         R"({"DlcAddr": ["https://x/"], "Others": "[1]"})",
         true,
         {"https://x/"},
         {},
         ""},
        {"empty list", R"({"DlcAddr": [], "Others": "{}"})", false, {}, {}, "Get DlcAddr failed"},
        {"missing", R"({"Others": "{}"})", false, {}, {}, "Get DlcAddr failed"},
        {"object",
         R"({"DlcAddr": {"a": "b"}})",
         false,
         {},
         {},
         "Malformed directory answer: DlcAddr is neither a text nor a list"},
        {"no web address",
         R"({"DlcAddr": ["x"]})",
         false,
         {},
         {},
         "Malformed directory answer: DlcAddr holds an address that is not an http or https URL"},
        {"array root", R"(["DlcAddr"])", false, {}, {}, "Get DlcAddr failed"},
        {"unparsable", R"({"DlcAddr": [)", false, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with "stale", so each case shows they are replaced on success and
        // emptied on failure.
        Strings addresses = {"stale"};
        Strings preDownload = {"stale"};
        std::string error;
        // true asks for the pre-download list to be filled as well.
        EXPECT_EQ(AnswerAddresses(c.answer, &addresses, &preDownload, &error, true), c.ok);
        EXPECT_EQ(addresses, c.addresses);
        EXPECT_EQ(preDownload, c.preDownload);
        if (c.error) {
            // Success cases expect an empty error text, and only the unparsable case accepts any
            // non-empty message.
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(AnswerAddresses, PreDownloadListUntouchedWhenNotWanted) {
    Strings addresses;
    Strings preDownload = {"kept"};
    std::string error;
    // With false, PreDlcAddr is not read and the pre-download vector keeps its contents.
    EXPECT_TRUE(AnswerAddresses(
        R"({"DlcAddr": "https://a/", "Others": "{\"PreDlcAddr\": [\"https://p/\"]}"})", &addresses,
        &preDownload, &error, false));
    EXPECT_EQ(addresses, Strings{"https://a/"});
    EXPECT_EQ(preDownload, Strings{"kept"});
    // Null pre-download and error pointers are accepted when the call succeeds and does not want
    // pre-download addresses.
    EXPECT_TRUE(
        AnswerAddresses(R"({"DlcAddr": "https://a/"})", &addresses, nullptr, nullptr, false));
}

TEST(ChannelAnswerAddresses, ReadsTheFirstInfoEntry) {
    struct Case {
        const char* name;
        const char* answer;
        bool ok;
        Strings addresses;
    };
    // info may be a list, whose first entry is read and the rest ignored, or a single string.
    // Either form holds JSON whose TW_pc_addr is one URL or a list of them. The call fails when
    // TW_pc_addr is empty or missing or info is missing or empty. It also fails when the first
    // entry is not JSON, even if a later entry would do.
    const Case cases[] = {
        {"list",
         R"({"info": ["{\"TW_pc_addr\": [\"https://tw1/\", \"https://tw2/\"]}", "ignored"]})",
         true,
         {"https://tw1/", "https://tw2/"}},
        {"single values",
         R"({"info": "{\"TW_pc_addr\": \"https://tw/\"}"})",
         true,
         {"https://tw/"}},
        {"empty addresses", R"({"info": ["{\"TW_pc_addr\": []}"]})", false, {}},
        {"other channel only", R"({"info": ["{\"JP_pc_addr\": [\"x\"]}"]})", false, {}},
        {"first entry not json", R"({"info": ["nope", "{\"TW_pc_addr\": [\"x\"]}"]})", false, {}},
        {"no info", R"({"infos": []})", false, {}},
        {"empty info", R"({"info": []})", false, {}},
        {"unparsable", R"({"info": )", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings addresses = {"stale"};
        std::string error;
        EXPECT_EQ(ChannelAnswerAddresses(c.answer, &addresses, &error), c.ok);
        EXPECT_EQ(addresses, c.addresses);
        // The error text is empty exactly when the call succeeds.
        EXPECT_EQ(error.empty(), c.ok);
    }
}

}  // namespace
}  // namespace orv
