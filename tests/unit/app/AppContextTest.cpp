/*
 * Tests Initialize on a launcher folder in a fresh temporary directory that is made current. They
 * check the files written under save/, how the channel from setting.json and the locale pick the
 * language, and that saved values and identity files are read. Other tests cover the update flags,
 * posting with and without a worker, and how ApplySettings reaches the hooks on the worker and the
 * saved file.
 */
#include "app/AppContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

#include "base/TaskThread.h"

#include "base/FileUtil.h"
#include "config/EnvSettings.h"
#include "config/LanguageTable.h"
#include "config/LogRecord.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::CurrentDir;
using orvtest::TempDir;

// A launcher folder in a temporary directory, made current for the test.
class AppContextInit : public ::testing::Test {
  protected:
    // Ends with '/', since expected paths are built as Folder() + "Orvanta Game".
    std::string Folder() const { return dir_.path() + "/"; }
    InitEnvironment Env(uint32_t locale = 0x0409) const { return {Folder(), locale}; }
    // languageType starts at -1, a value none of the cases expect, so any match must come from the
    // file. The read fails the test if save/EnvConfig.json cannot be parsed.
    EnvSettings SavedSettings() const {
        EnvSettings saved;
        saved.languageType = -1;
        EXPECT_TRUE(ReadSettings(dir_ / "save/EnvConfig.json", &saved));
        return saved;
    }

    TempDir dir_;
    // Members are built in declaration order, so the folder exists before it is made current. cd_
    // is destroyed before dir_ removes the folder.
    CurrentDir cd_{dir_.path()};
};

// In an empty folder, the first start marks the settings as created, asks the close choice, and
// saves the launcher folder plus "Orvanta Game" as the game path. It also uses the TW channel and
// makes a non-empty udid.
TEST_F(AppContextInit, FirstStartInEmptyFolderWritesDefaults) {
    AppContext context;
    context.Initialize(Env());

    EXPECT_TRUE(context.settingsCreated);
    EXPECT_TRUE(context.askCloseChoice);
    EXPECT_EQ(context.env.gamePath, Folder() + "Orvanta Game");
    EXPECT_EQ(SavedSettings().gamePath, Folder() + "Orvanta Game");
    LogRecord record;
    // Preset to false, so the true checked below must come from Log.json.
    record.firstInstall = false;
    ASSERT_TRUE(ReadRecord(dir_ / "save/Log.json", &record));
    EXPECT_TRUE(record.firstInstall);
    EXPECT_EQ(context.channel, "TW");
    EXPECT_EQ(context.fileNamePairs.size(), 2u);
    EXPECT_FALSE(context.udid.empty());
}

TEST_F(AppContextInit, FirstStartBesideGameClientUsesLauncherFolder) {
    // A ZEMA.exe in the launcher folder makes that folder, without its trailing slash, the game
    // path.
    ASSERT_TRUE(WriteWholeFile(dir_ / "ZEMA.exe", "client"));
    AppContext context;
    context.Initialize(Env());
    EXPECT_EQ(context.env.gamePath, dir_.path());
    EXPECT_EQ(SavedSettings().gamePath, dir_.path());
}

// The first start writes the locale's language; the TW channel (the default, and what
// every setting.json without a well-formed channel gives) then runs in zh_TW, the
// global channel in the locale's language.
TEST_F(AppContextInit, FirstStartLanguageFollowsTheLocaleWhereTheChannelAllows) {
    // written is the languageType saved on this first start and depends only on the locale. code
    // is the language used in this run. Every malformed channel (wrong case, a path, empty, a
    // number, an array, an object, broken JSON) falls back to TW.
    const struct {
        const char* settingJson;  // nullptr: no setting.json
        uint32_t locale;
        int32_t written;
        const char* channel;
        const char* code;
    } cases[] = {
        {nullptr, 0x0C0A, 9, "TW", "zh_TW"},
        {nullptr, 0x0401, 0, "TW", "zh_TW"},
        {R"({"Channel": "TW"})", 0x0411, 2, "TW", "zh_TW"},
        {R"({"Channel": "Global"})", 0x0C0A, 9, "Global", "es"},
        {R"({"Channel": "Global"})", 0x0401, 0, "Global", "en"},
        {R"({"Channel": "Global"})", 0x0419, 14, "Global", "ru"},
        {R"({"Channel": "Global"})", 0x0404, 4, "Global", "zh_TW"},
        // Malformed channels keep the default.
        {R"({"Channel": "global"})", 0x0419, 14, "TW", "zh_TW"},
        {R"({"Channel": "../Global"})", 0x0419, 14, "TW", "zh_TW"},
        {R"({"Channel": ""})", 0x0419, 14, "TW", "zh_TW"},
        {R"({"Channel": 1})", 0x0419, 14, "TW", "zh_TW"},
        {R"({"Channel": ["Global"]})", 0x0419, 14, "TW", "zh_TW"},
        {R"({"Channel": {"name": "Global"}})", 0x0419, 14, "TW", "zh_TW"},
        {R"({"Channel": "Global")", 0x0419, 14, "TW", "zh_TW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settingJson ? c.settingJson : "no setting.json");
        // save/ is cleared for each case, so every run is a first start.
        std::filesystem::remove_all(dir_ / "save");
        if (c.settingJson != nullptr) {
            CreateDirectories(dir_ / "save");
            ASSERT_TRUE(WriteWholeFile(dir_ / "save/setting.json", c.settingJson));
        }
        AppContext context;
        context.Initialize(Env(c.locale));
        EXPECT_EQ(SavedSettings().languageType, c.written);
        EXPECT_EQ(context.channel, c.channel);
        EXPECT_EQ(context.gate.Channel, c.channel);
        EXPECT_EQ(context.env.languageCode, c.code);
        EXPECT_EQ(context.env.languageType, LanguageIndexOf(c.code));
    }
}

// A later start keeps the stored language in the global channel; the command line's
// language override wins over it there, and over nothing in the TW channel.
TEST_F(AppContextInit, StoredLanguageAndOverridePerChannel) {
    // Every case stores languageType 15 and uses the same locale. In Global the stored value gives
    // "de", "ja" overrides it, and an unknown "xx" or the upper-case "JA" is ignored. TW gives
    // zh_TW whatever the override.
    const struct {
        const char* channel;
        const char* override;
        const char* code;
    } cases[] = {
        {"Global", "", "de"},   {"Global", "ja", "ja"}, {"Global", "xx", "de"},
        {"Global", "JA", "de"}, {"TW", "", "zh_TW"},    {"TW", "ja", "zh_TW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.override);
        std::filesystem::remove_all(dir_ / "save");
        CreateDirectories(dir_ / "save");
        ASSERT_TRUE(WriteWholeFile(dir_ / "save/EnvConfig.json", R"({"languageType": 15})"));
        ASSERT_TRUE(WriteWholeFile(dir_ / "save/setting.json",
                                   std::string(R"({"Channel": ")") + c.channel + "\"}"));
        AppContext context;
        context.overrides.language = c.override;
        context.Initialize(Env(0x0411));
        EXPECT_EQ(context.env.languageCode, c.code);
        EXPECT_EQ(context.env.languageType, LanguageIndexOf(c.code));
    }
}

// "{}" counts as existing settings: nothing is asked or rewritten, and the empty game path falls
// back.
TEST_F(AppContextInit, EmptyObjectIsNotAFirstStart) {
    CreateDirectories(dir_ / "save");
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/EnvConfig.json", "{}"));
    AppContext context;
    context.Initialize(Env());
    EXPECT_FALSE(context.settingsCreated);
    EXPECT_FALSE(context.askCloseChoice);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir_ / "save/EnvConfig.json", &text));
    EXPECT_EQ(text, "{}");
    // An empty saved game folder falls back to the default for this run only.
    EXPECT_EQ(context.env.gamePath, Folder() + "Orvanta Game");
}

// gid.txt is taken verbatim, trailing newline included.
TEST_F(AppContextInit, SavedValuesAndIdentityAreRead) {
    CreateDirectories(dir_ / "save");
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/EnvConfig.json",
                               R"({"gamePath": "/games/orv", "closeToHide": true})"));
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/Log.json", R"({"firstInstall": false})"));
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/gid.txt", "gid-1\n"));
    ASSERT_TRUE(
        WriteWholeFile(dir_ / "save/extra_config.txt", R"({"install_package_type": "full"})"));
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/setting.json", R"({"GateKey": "k"})"));
    AppContext context;
    context.Initialize(Env());
    EXPECT_EQ(context.env.gamePath, "/games/orv");
    EXPECT_TRUE(context.env.closeToHide);
    EXPECT_FALSE(context.log.firstInstall);
    EXPECT_EQ(context.gid, "gid-1\n");
    EXPECT_EQ(context.installPackageType, "full");
    EXPECT_EQ(context.gate.GateKey, "k");
}

// No Initialize and no worker here. The gate's DisableAutoEnterGame clears enterGameWhenDone only
// when the second argument is true, and StartLauncherUpdate clears it too. Without a worker,
// PostToWorker returns false and never runs the task.
TEST(AppContextRequests, GameUpdateHonoursTheSettingAndDropsWithoutWorker) {
    AppContext context;
    context.StartGameUpdate(true, false);
    EXPECT_TRUE(context.enterGameWhenDone);
    context.gate.DisableAutoEnterGame = true;
    context.StartGameUpdate(true, false);
    EXPECT_TRUE(context.enterGameWhenDone);
    context.StartGameUpdate(true, true);
    EXPECT_FALSE(context.enterGameWhenDone);
    context.StartGameUpdate(true, false);
    context.StartLauncherUpdate();
    EXPECT_FALSE(context.enterGameWhenDone);
    EXPECT_FALSE(context.PostToWorker([] { FAIL() << "no worker: must be dropped"; }));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(AppContextInit, AppliedSettingsReachWorkerHooksAndFile) {
    AppContext context;
    TaskThread worker("MiscThread", 1);
    std::mutex mutex;
    std::vector<std::string> calls;
    FlowHooks hooks;
    // The suffix "-wrong" shows up in calls if the hook runs off the worker thread.
    hooks.applySpeedLimit = [&](int mode, int32_t speedValue) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("limit-" + std::to_string(mode) + "-" + std::to_string(speedValue) +
                        (worker.IsCurrent() ? "" : "-wrong"));
    };
    hooks.settingsReport = [&](const SettingsChange& change) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("report-" + change.closeValue + "-" +
                        std::to_string(change.downloadLimitValue));
    };
    context.SetHooks(hooks);
    context.Initialize(Env());
    ASSERT_TRUE(worker.Start());
    context.AttachThreads(nullptr, &worker);

    EnvSettings wanted = context.env;
    wanted.downloadLimit = true;
    wanted.downloadSpeed = 500;
    wanted.closeToHide = true;
    wanted.languageType = 2;
    // languageType 2 becomes "ja". The change posts the speed-limit hook (mode 0, 500) and the
    // report, whose close value for closeToHide true is "1".
    const SettingsChange change = context.ApplySettings(wanted, "/opt/launcher.exe");
    EXPECT_TRUE(change.any);
    EXPECT_TRUE(context.languageChanged);
    EXPECT_EQ(context.env.languageCode, "ja");
    EXPECT_EQ(SavedSettings().downloadSpeed, 500);

    // The same settings again change nothing and post nothing.
    EXPECT_FALSE(context.ApplySettings(wanted, "/opt/launcher.exe").any);
    // Tasks run in posting order: once this one ran, the posted hooks have run too.
    std::promise<void> drained;
    // Tasks run in posting order, so once this task has run, every hook posted before it has run
    // too. The two expected entries prove that the second ApplySettings posted nothing.
    ASSERT_TRUE(worker.Post([&] { drained.set_value(); }));
    ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // worker is declared after context and destroyed before it, so it is stopped and detached
    // first. calls is read only after no hook can still run.
    worker.Stop();
    context.AttachThreads(nullptr, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"limit-0-500", "report-1-500"}));
}

}  // namespace
}  // namespace orv
