/*
 * Checks the text that the telemetry code builds from a ReportValues. That text covers the event
 * date and time, the number texts for speeds and free space, the compact JSON records for UI
 * click, detail, launcher and settings events, the attribution query string, and the address taken
 * from an echo reply. Sample fills one value set that the record tests start from, so each
 * expected string can be read against it. Record keys come out in alphabetical order, and a key is
 * left out when a rule says so.
 */
#include "telemetry/ReportRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "telemetry/OwnAddress.h"
#include "telemetry/ReportValues.h"

namespace orv {
namespace {

// 1700000000 is 2023-11-14 22:13:20 UTC.
ReportValues Sample() {
    ReportValues values;
    // SetEventTime fills eventDate, eventTime and createdAt from one epoch second, as the next
    // test checks.
    SetEventTime(1700000000, &values);
    values.machine.machineGuid = "0123456789abcdef";
    values.machine.cpuName = "Intel(R) Core(TM) i7 & co";
    values.machine.osVersion = "6.1.0";
    values.machine.osName = "Debian GNU/Linux 12";
    values.machine.country = "TW";
    values.deviceId = "host123";
    values.gid = "g7";
    values.installPackageType = "full";
    values.languageCode = "zh_TW";
    // The non-ASCII folder name shows whether the records keep UTF-8 bytes as they are.
    values.gameFolder = "/home/p/遊戲";
    values.gameVersion = "1000000_0_1";
    values.remoteVersion = "1.0.2";
    values.remoteGameVersion = "1000000_0_2";
    values.publicAddress = "203.0.113.5";
    values.downloadSpeedSetting = 4096;
    values.uiLanguage = "zh_TW";
    values.launcherFolder = "/opt/orv/";
    // freeSpace is stored already as text, and the launcher record copies it unchanged into
    // left_capacity.
    values.freeSpace = "12.500";
    values.lowestSpeed = SpeedFigureText(100000000000);
    values.highestSpeed = SpeedFigureText(0);
    return values;
}

TEST(ReportValues, TextsOfNumbersAndTime) {
    ReportValues values;
    SetEventTime(1700000000, &values);
    EXPECT_EQ(values.eventDate, "2023-11-14");
    EXPECT_EQ(values.eventTime, "2023-11-14 22:13:20");
    EXPECT_EQ(values.createdAt, 1700000000);
    // The engine's start value of the lowest speed, in single precision.
    EXPECT_EQ(SpeedFigureText(100000000000), "95367.430");
    // Zero still prints with three decimals.
    EXPECT_EQ(SpeedFigureText(0), "0.000");
    // 1572864 bytes is 1.5 × 1048576, so a speed text is in MiB with three decimals.
    EXPECT_EQ(SpeedFigureText(1572864), "1.500");
    // 3 << 29 is 1610612736 bytes, which is 1.5 × 2^30, so free space is shown in GiB.
    EXPECT_EQ(FreeSpaceText(uint64_t(3) << 29), "1.500");
}

// Only the action argument is lowered, so "Install" becomes "install", while the ui type
// "Click_Button" keeps its case. No machine fields from Sample appear in this record.
TEST(ReportRecords, UiClickLowersTheActionOnly) {
    EXPECT_EQ(UiClickRecord(Sample(), "Click_Button", "Install"),
              R"({"action":"install","event_date":"2023-11-14","event_time":"2023-11-14 22:13:20",)"
              R"("game_id":"10043","install_package_type":"full",)"
              R"("log_type":"qgrolepcstarteruiclick","pc_id":"host123","uitype":"Click_Button"})");
}

// DetailRecord takes the action id, then the speed, size and time texts. Ids 15, 17 and 22 add
// download_time, and id 15 also adds the speed, size and lowest and highest speed fields.
TEST(ReportRecords, DetailCarriesBatchFiguresOnlyForBatchActions) {
    const std::string common = R"("channel":"g7","country":"TW","cpu":"Intel(R) Core(TM) i7 & co",)"
                               R"("download_game_version":"1000000_0_2",)";
    const std::string middle =
        R"("event_date":"2023-11-14","event_time":"2023-11-14 22:13:20","game_id":"10043",)"
        R"("game_version":"1000000_0_1",)";
    const std::string identity =
        R"("idfa":"0123456789abcdef","install_package_type":"full","ip":"203.0.113.5",)"
        R"("language":"zh_TW","log_type":"qgrolepclauncherdetail",)";
    const std::string tail =
        R"("machine_guid":"0123456789abcdef","pkg":"com.quillongames.orv.pc.tw",)";
    // For id 16 the arguments "1.0", "2.0" and "3" appear nowhere in the record.
    EXPECT_EQ(DetailRecord(Sample(), "16", "1.0", "2.0", "3"),
              R"({"action_id":"16",)" + common + middle + identity + tail +
                  R"("system_type":"win","system_ver":"6.1.0"})");
    // With id 15 the arguments land as speed "1.250", size "0.500" and download_time "42".
    // lowest_speed_location is written but empty.
    EXPECT_EQ(DetailRecord(Sample(), "15", "1.250", "0.500", "42"),
              R"({"action_id":"15",)" + common + R"("download_time":"42",)" + middle +
                  R"("highest_speed":"0.000",)" + identity +
                  R"("lowest_speed":"95367.430","lowest_speed_location":"",)" + tail +
                  R"("size":"0.500","speed":"1.250","system_type":"win","system_ver":"6.1.0"})");
    for (const char* id : {"17", "22"}) {
        EXPECT_NE(DetailRecord(Sample(), id, "", "", "").find("\"download_time\""),
                  std::string::npos)
            << id;
    }
    // An empty country drops the key entirely rather than writing an empty string.
    ReportValues noCountry = Sample();
    noCountry.machine.country.clear();
    EXPECT_EQ(DetailRecord(noCountry, "13", "0", "0", "0").find("country"), std::string::npos);
}

// The arguments are print info, speed, size, action and step, and "Pause" is lowered to "pause".
// The non-ASCII path stays raw, and no whitespace appears between tokens.
TEST(ReportRecords, LauncherRecordIsCompactRawUtf8) {
    EXPECT_EQ(
        LauncherRecord(Sample(), "", "2.000", "1.000", "Pause", ""),
        R"({"action_type":"pause","download_game_version":"1.0.2","event_date":"2023-11-14",)"
        R"("event_time":"2023-11-14 22:13:20","game_id":"10043","game_version":"1000000_0_1",)"
        R"("highest_speed":"0.000","install_game_path":"/home/p/遊戲",)"
        R"("install_launcher_path":"/opt/orv/","install_package_type":"full",)"
        R"("ip":"203.0.113.5","language":"zh_TW","left_capacity":"12.500",)"
        R"("limit_speed":"4096","log_type":"qgrolepclauncher","lowest_speed":"95367.430",)"
        R"("lowest_speed_location":"","machine_guid":"0123456789abcdef","pc_id":"host123",)"
        R"("print_info":"","size":"1.000","speed":"2.000","step":"",)"
        R"("system":"Debian GNU/Linux 12","system_language":"zh_TW"})");
}

// The step "Pre_Install" is lowered and, with a pre-downloaded version newer than the game, adds
// if_install_play. The print text "rungame" is not written, yet the record shows 1. The step
// "install" adds no such key, and another print text such as "note" is written as given.
TEST(ReportRecords, PreInstallStepAddsIfInstallPlay) {
    ReportValues values = Sample();
    values.preDownloadVersion = "1000000_0_2";
    const std::string record = LauncherRecord(values, "rungame", "", "", "", "Pre_Install");
    EXPECT_NE(record.find(R"("if_install_play":"1")"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("print_info":"")"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("step":"pre_install")"), std::string::npos) << record;
    EXPECT_EQ(LauncherRecord(values, "", "", "", "", "install").find("if_install_play"),
              std::string::npos);
    EXPECT_NE(
        LauncherRecord(values, "note", "", "", "", "pre_install").find(R"("print_info":"note")"),
        std::string::npos);
}

// IfInstallPlay gives "-1" unless the pre-downloaded version is newer than gameVersion
// (1000000_0_1) and not beyond remoteGameVersion. Within that range it gives "1" when the game is
// running or the mark is set, and "0" otherwise.
TEST(ReportRecords, IfInstallPlayCases) {
    struct Case {
        const char* preDownload;
        const char* remote;
        bool running;
        bool mark;
        const char* expected;
    };
    const Case cases[] = {
        {"", "1000000_0_2", false, true, "-1"},             // nothing pre-downloaded
        {"1000000_0_1", "1000000_0_2", false, true, "-1"},  // not newer than the game
        {"1000000_0_3", "1000000_0_2", false, true, "-1"},  // beyond the remote version
        {"1000000_0_2", "1000000_0_2", false, false, "0"},
        {"1000000_0_2", "1000000_0_2", true, false, "1"},
        {"1000000_0_2", "1000000_0_2", false, true, "1"},
    };
    for (const Case& c : cases) {
        ReportValues values = Sample();
        values.preDownloadVersion = c.preDownload;
        values.remoteGameVersion = c.remote;
        values.gameRunning = c.running;
        EXPECT_EQ(IfInstallPlay(values, c.mark), c.expected) << c.preDownload << " " << c.mark;
    }
}

// Empty choice strings leave their key out, while both speed limits are always written, even when
// they are 0.
TEST(ReportRecords, SettingsRecordLeavesOutUnchangedChoices) {
    EXPECT_EQ(SettingsRecord(Sample(), "", "2", 0, 800),
              R"({"close_set":"2","event_date":"2023-11-14","event_time":"2023-11-14 22:13:20",)"
              R"("game_id":"10043","install_package_type":"full","install_speed_limit":"0",)"
              R"("language":"zh_TW","log_type":"qgrolepcstartersetting",)"
              R"("machine_guid":"0123456789abcdef","pc_id":"host123",)"
              R"("pre_install_speed_limit":"800"})");
    // Here autostart "1" is set and the close setting is empty, so only if_autostart appears.
    const std::string autoOnly = SettingsRecord(Sample(), "1", "", 5, 0);
    EXPECT_NE(autoOnly.find(R"("if_autostart":"1")"), std::string::npos);
    EXPECT_EQ(autoOnly.find("close_set"), std::string::npos);
}

// Unlike the records, the query keeps a fixed key order rather than an alphabetical one, and it
// ends with the percent-encoded cpu_type.
TEST(ReportRecords, AttributionQueryEncodesValues) {
    const std::string head =
        "activity_kind=pc_starter&install_package_type=full&uuid=0123456789abcdef&gid=g7&"
        "app_version=1000000_0_1&app_id=com.quillongames.orv.pc.tw&"
        "app_name=com.quillongames.orv.pc.tw&package_name=com.quillongames.orv.pc.tw&"
        "created_at=1700000000&store=pc&game_id=_ORV_GAME_TW&ip_address=203.0.113.5&"
        "language=zh_TW&os_version=6.1.0&";
    // Parentheses, spaces and the ampersand in the CPU name become %28, %29, %20 and %26, so the
    // name cannot split the query.
    const std::string cpu = "cpu_type=Intel%28R%29%20Core%28TM%29%20i7%20%26%20co";
    EXPECT_EQ(AttributionQuery(Sample(), "click_launch_start_open", "0", "0", "0"),
              head + "event_name=click_launch_start_open&" + cpu);
    // Event values are percent-encoded too: "2 GB" becomes 2%20GB and "a&b=c" becomes a%26b%3Dc.
    EXPECT_EQ(AttributionQuery(Sample(), "click_launch_pause_game", "1.5", "2 GB", "a&b=c"),
              head +
                  "event_name=click_launch_pause_game&event_value1=1.5&event_value2=2%20GB&"
                  "event_value3=a%26b%3Dc&" +
                  cpu);
    // The event name decides which event_value fields appear. These finish events send them even
    // when the values are empty.
    for (const char* event : {"download_game_finish", "update_game_finish"}) {
        EXPECT_NE(AttributionQuery(Sample(), event, "", "", "").find("&event_value3=&cpu_type="),
                  std::string::npos)
            << event;
    }
    // This event sends no event_value field, although all three values are given.
    EXPECT_EQ(
        AttributionQuery(Sample(), "apply_update_game_success", "1", "2", "3").find("event_value"),
        std::string::npos);
    // Non-ASCII text is encoded byte by byte from its UTF-8 form with uppercase hex, and the slash
    // is encoded as well.
    EXPECT_EQ(PercentEncode("é/?"), "%C3%A9%2F%3F");
}

// EchoedAddress trims whitespace around the reply body. It returns "" when the code is nonzero,
// when the body is empty or only whitespace, or when the body runs to 65 characters.
TEST(OwnAddress, EchoedAddressKeepsOnlyAPlausibleAnswer) {
    struct Case {
        int code;
        std::string body;
        const char* expected;
    };
    const Case cases[] = {
        {0, " 203.0.113.7\r\n", "203.0.113.7"},
        {0, "2001:db8::1\n", "2001:db8::1"},
        {0, " \t\r\n", ""},
        {0, "", ""},
        {-2, "203.0.113.7", ""},
        {0, std::string(65, '1'), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EchoedAddress(c.code, c.body), c.expected) << c.code << " [" << c.body << "]";
    }
}

}  // namespace
}  // namespace orv
