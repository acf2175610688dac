/*
 * Checks reading and writing the launcher settings file. ReadSettings fills an EnvSettings from
 * JSON and keeps the defaults for absent or wrongly typed keys. It leaves the struct untouched
 * when the file is missing or unparsable. WriteSettings emits every key in byte order,
 * tab-indented and ASCII-only, and reading that file back returns the same values.
 */
#include "config/EnvSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/FileUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

// Compares field by field, so a failure names the field that differs.
void ExpectSame(const EnvSettings& actual, const EnvSettings& expected) {
    EXPECT_EQ(actual.languageType, expected.languageType);
    EXPECT_EQ(actual.languageCode, expected.languageCode);
    EXPECT_EQ(actual.gamePath, expected.gamePath);
    EXPECT_EQ(actual.closeToHide, expected.closeToHide);
    EXPECT_EQ(actual.autoUpdate, expected.autoUpdate);
    EXPECT_EQ(actual.downloadLimit, expected.downloadLimit);
    EXPECT_EQ(actual.downloadSpeed, expected.downloadSpeed);
    EXPECT_EQ(actual.predlcLimit, expected.predlcLimit);
    EXPECT_EQ(actual.predlcSpeed, expected.predlcSpeed);
    EXPECT_EQ(actual.automaticStart, expected.automaticStart);
}

TEST(ReadSettings, TakesOnlyWellTypedKeys) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        // Edits a default EnvSettings into the expected result, so each case states only its
        // differences from the defaults.
        std::function<void(EnvSettings*)> expect;  // changes from the defaults
    };
    const Case cases[] = {
        {"empty object", "{}", true, [](EnvSettings*) {}},
        {"all keys",
         R"({"languageType": 9, "gamePath": "/games/orv", "closeToHide": true,
             "downloadLimit": true, "downloadSpeed": 100, "predlcLimit": true,
             "predlcSpeed": 10240, "automaticStart": true, "autoUpdate": false})",
         true,
         [](EnvSettings* s) {
             s->languageType = 9;
             // languageCode is never in the file; ReadSettings derives it from languageType, and 9
             // gives "es".
             s->languageCode = "es";
             s->gamePath = "/games/orv";
             s->closeToHide = s->downloadLimit = s->predlcLimit = s->automaticStart = true;
             s->downloadSpeed = 100;
             s->predlcSpeed = 10240;
             s->autoUpdate = false;
         }},
        {"wrong types",
         R"({"closeToHide": 1, "autoUpdate": "false", "downloadLimit": null,
             "downloadSpeed": 5000000000, "predlcSpeed": "200", "languageType": "4",
             "gamePath": 7, "automaticStart": [true]})",
         true, [](EnvSettings*) {}},
        {"negative and 32-bit limits", R"({"downloadSpeed": -5, "predlcSpeed": 2147483647})", true,
         [](EnvSettings* s) {
             s->downloadSpeed = -5;
             s->predlcSpeed = 2147483647;
         }},
        {"byte-order mark and comments",
         "\xEF\xBB\xBF// settings\n{ \"languageType\": 4, /* tw */ \"autoUpdate\": false, }", true,
         [](EnvSettings* s) {
             s->languageType = 4;
             s->languageCode = "zh_TW";
             s->autoUpdate = false;
         }},
        {"array root", "[1, 2]", true, [](EnvSettings*) {}},
        {"damaged", R"({"languageType": 3, "gamePath": )", false, [](EnvSettings*) {}},
        {"empty file", "", false, [](EnvSettings*) {}},
    };
    orvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(dir / "EnvConfig.json", c.text));
        EnvSettings read;
        EnvSettings expected;
        c.expect(&expected);
        EXPECT_EQ(ReadSettings(dir / "EnvConfig.json", &read), c.ok);
        ExpectSame(read, expected);
    }
}

TEST(ReadSettings, FailureChangesNothing) {
    orvtest::TempDir dir;
    EnvSettings settings;
    settings.languageType = 4;
    settings.languageCode = "zh_TW";
    settings.gamePath = "/x";
    settings.downloadSpeed = 123;
    // The copy taken before the failing reads shows that neither a missing file nor a syntax
    // error, here a missing comma, alters any field.
    const EnvSettings before = settings;
    EXPECT_FALSE(ReadSettings(dir / "missing.json", &settings));
    ExpectSame(settings, before);
    ASSERT_TRUE(WriteWholeFile(dir / "bad.json", "{\"languageType\": 1 \"gamePath\": \"/y\"}"));
    EXPECT_FALSE(ReadSettings(dir / "bad.json", &settings));
    ExpectSame(settings, before);
}

TEST(WriteSettings, WritesAllKeysTabIndentedInByteOrder) {
    orvtest::TempDir dir;
    EnvSettings settings;
    settings.languageType = 4;
    settings.gamePath = "/games/orv";
    settings.downloadSpeed = 2048;
    ASSERT_TRUE(WriteSettings(dir / "EnvConfig.json", settings));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "EnvConfig.json", &text));
    // Keys appear in byte order with " : " separators and no trailing newline. predlcSpeed is
    // written as its default, 4096.
    EXPECT_EQ(text,
              "{\n"
              "\t\"autoUpdate\" : true,\n"
              "\t\"automaticStart\" : false,\n"
              "\t\"closeToHide\" : false,\n"
              "\t\"downloadLimit\" : false,\n"
              "\t\"downloadSpeed\" : 2048,\n"
              "\t\"gamePath\" : \"/games/orv\",\n"
              "\t\"languageType\" : 4,\n"
              "\t\"predlcLimit\" : false,\n"
              "\t\"predlcSpeed\" : 4096\n"
              "}");
    // Writing fails when the parent folder does not exist.
    EXPECT_FALSE(WriteSettings(dir / "missing/EnvConfig.json", settings));
}

TEST(WriteSettings, NonAsciiGamePathIsEscapedAndReadsBack) {
    orvtest::TempDir dir;
    EnvSettings settings;
    settings.gamePath = "/home/\xE7\x8E\xA9\xE5\xAE\xB6/Orv \xC3\xA9t\xC3\xA9";  // 玩家, été
    ASSERT_TRUE(WriteSettings(dir / "EnvConfig.json", settings));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "EnvConfig.json", &text));
    EXPECT_NE(text.find(R"("/home/\u73a9\u5bb6/Orv \u00e9t\u00e9")"), std::string::npos) << text;
    for (unsigned char byte : text) {
        EXPECT_LT(byte, 0x80);
    }
    EnvSettings back;
    ASSERT_TRUE(ReadSettings(dir / "EnvConfig.json", &back));
    EXPECT_EQ(back.gamePath, settings.gamePath);
}

}  // namespace
}  // namespace orv
