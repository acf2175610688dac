// The launcher flow end to end: ordinary files are installed, the executable, the
// browser runtime and fonts are staged for the replacement run.
#include <cstdlib>
#include <filesystem>

#include "FlowFixture.h"
#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "manifest/VersionMap.h"
#include "selfupdate/SelfReplace.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

TEST_F(FlowFixture, LauncherUpdateStagesWhatCannotBeReplacedWhileRunning) {
    const std::string oldExe = Content(20000, 7);
    WriteFile(LauncherDir() + "/launcher.exe", oldExe);
    WriteFile(LauncherDir() + "/notes.txt", "old notes\n");
    const FileSet build = {
        {"launcher.exe", Edited(oldExe, 100)}, {"cef/libcef.so", Content(30000, 8)},
        {"LomaN.ttf", Content(5000, 9)},       {"resources.zip", Content(8000, 10)},
        {"notes.txt", "new notes\n"},
    };
    WriteBuild("1.0.1", build);
    PublishLauncher("1.0.1", {});

    const RunResult run = Run(orv::CtlCommand::kLauncherUpdate);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string update = LauncherDir() + "/update/";
    EXPECT_EQ(ReadFile(update + "launcher.exe"), build.at("launcher.exe"));
    EXPECT_EQ(ReadFile(LauncherDir() + "/launcher.exe"), oldExe);
    EXPECT_EQ(ReadFile(update + "cef/libcef.so"), build.at("cef/libcef.so"));
    EXPECT_EQ(ReadFile(update + "LomaN.ttf"), build.at("LomaN.ttf"));
    EXPECT_EQ(ReadFile(LauncherDir() + "/resources.zip"), build.at("resources.zip"));
    EXPECT_EQ(ReadFile(LauncherDir() + "/notes.txt"), "new notes\n");
    EXPECT_FALSE(fs::exists(update + "notes.txt"));

    std::vector<std::string> cef;
    std::vector<std::string> fonts;
    ASSERT_TRUE(orv::ReadStringList(update + "cef_update.txt", &cef));
    ASSERT_TRUE(orv::ReadStringList(update + "font_update.txt", &fonts));
    EXPECT_EQ(cef, std::vector<std::string>{"cef/libcef.so"});
    EXPECT_EQ(fonts, std::vector<std::string>{"LomaN.ttf"});

    orv::AppContext& context = orv::AppContext::Instance();
    EXPECT_TRUE(context.launcherReplacementPending);
    EXPECT_TRUE(context.browserRuntimeUpdatePending);
    EXPECT_TRUE(context.fontUpdatePending);
    std::string installed;
    orv::ReadMapVersion(LauncherDir() + "/launcher_version_map.txt", &installed, "");
    EXPECT_EQ(installed, "1.0.1");

    // The map does not claim the staged executable: a launcher that ends without its
    // replacement run (killed, say) stages it again at its next update.
    orv::VersionMap map;
    ASSERT_TRUE(orv::ReadMapFile(LauncherDir() + "/launcher_version_map.txt", &map, nullptr));
    EXPECT_EQ(map.count("launcher.exe"), 0u);
    context.launcherReplacementPending = false;
    ASSERT_EQ(Run(orv::CtlCommand::kLauncherUpdate).code, 0);
    EXPECT_TRUE(context.launcherReplacementPending);
    EXPECT_EQ(ReadFile(update + "launcher.exe"), build.at("launcher.exe"));
}

// Staged files are lost neither to a second update nor to an exit without replacement:
// the installed map names them only once the replacement run has installed them.
TEST_F(FlowFixture, StagedFilesStayStagedUntilTheReplacementRunInstallsThem) {
    const std::string mapPath = LauncherDir() + "/launcher_version_map.txt";
    WriteFile(LauncherDir() + "/launcher.exe", "exe");
    FileSet build = {{"launcher.exe", "exe"},
                     {"cef/libcef.so", Content(30000, 8)},
                     {"LomaN.ttf", Content(5000, 9)},
                     {"notes.txt", "first\n"}};
    WriteBuild("1.0.1", build);
    PublishLauncher("1.0.1", {});
    ASSERT_EQ(Run(orv::CtlCommand::kLauncherUpdate).code, 0);
    orv::VersionMap installed;
    ASSERT_TRUE(orv::ReadMapFile(mapPath, &installed, nullptr));
    EXPECT_EQ(installed.count("cef/libcef.so"), 0u);
    EXPECT_EQ(installed.count("LomaN.ttf"), 0u);
    EXPECT_EQ(installed.count("notes.txt"), 1u);

    // A second update before the launcher exits keeps the first one's staged files.
    build["notes.txt"] = "second\n";
    WriteBuild("1.0.2", build);
    PublishLauncher("1.0.2", {});
    ASSERT_EQ(Run(orv::CtlCommand::kLauncherUpdate).code, 0);
    const std::string update = LauncherDir() + "/update/";
    std::vector<std::string> cef;
    std::vector<std::string> fonts;
    ASSERT_TRUE(orv::ReadStringList(update + "cef_update.txt", &cef));
    ASSERT_TRUE(orv::ReadStringList(update + "font_update.txt", &fonts));
    EXPECT_EQ(cef, std::vector<std::string>{"cef/libcef.so"});
    EXPECT_EQ(fonts, std::vector<std::string>{"LomaN.ttf"});
    EXPECT_EQ(ReadFile(LauncherDir() + "/notes.txt"), "second\n");
    EXPECT_TRUE(orv::AppContext::Instance().browserRuntimeUpdatePending);

    // The replacement run installs them; only then does the map name them.
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    {
        CurrentDir inside(LauncherDir());
        WriteFile(LauncherDir() + "/launcher_temp.exe", "copy");
        orv::RunReplaceMode({"", "", ""}, 0, LauncherDir() + "/launcher_temp.exe");
    }
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ReadFile(LauncherDir() + "/cef/libcef.so"), build.at("cef/libcef.so"));
    EXPECT_EQ(ReadFile(data / "fonts/LomaN.ttf"), build.at("LomaN.ttf"));
    EXPECT_FALSE(fs::exists(update + "cef_update.txt"));
    EXPECT_FALSE(fs::exists(update + "font_update.txt"));
    ASSERT_TRUE(orv::ReadMapFile(mapPath, &installed, nullptr));
    EXPECT_EQ(installed.count("cef/libcef.so"), 1u);
    EXPECT_EQ(installed.count("LomaN.ttf"), 1u);
    EXPECT_EQ(installed.count("notes.txt"), 1u);

    // Nothing is fetched again: the installed map matches the published one.
    ASSERT_EQ(Run(orv::CtlCommand::kLauncherUpdate).code, 0);
    EXPECT_FALSE(fs::exists(update + "cef_update.txt"));
}

TEST_F(FlowFixture, LauncherUpdateWithPatches) {
    const FileSet first = {{"launcher.exe", Content(20000, 7)}, {"data.bin", Content(90000, 11)}};
    FileSet second = first;
    second["data.bin"] = Edited(first.at("data.bin"), 9000);
    WriteBuild("1.0.0", first);
    WriteBuild("1.0.1", second);
    for (const auto& [name, content] : first) {
        WriteFile(LauncherDir() + "/" + name, content);
    }
    WriteFile(LauncherDir() + "/launcher_version_map.txt",
              "{\"list\": {\"data.bin\": {\"md5\": \"x\", \"size\": 1}}, \"version\": \"1.0.0\"}");
    PublishLauncher("1.0.1", {"1.0.0"});

    const RunResult run = Run(orv::CtlCommand::kLauncherUpdate);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFile(LauncherDir() + "/data.bin"), second.at("data.bin"));
    EXPECT_GT(server_.Requests("/launcher/patchs/1_0_0/data.bin.patch"), 0);
    EXPECT_EQ(server_.Requests("/launcher/data.bin"), 0);
}

// A launcher map naming the copy that installs staged files, or one of the launcher's
// records in another case (the same file on a volume that ignores case), installs
// nothing, and orvctl says which name broke which rule.
TEST_F(FlowFixture, LauncherMapNamingItsOwnFilesIsRefusedByName) {
    WriteBuild("1.0.1", {{"notes.txt", "new notes\n"}});
    PublishLauncher("1.0.1", {});
    const struct {
        const char* name;
        const char* rule;
    } cases[] = {
        {"launcher_temp.exe", "is a record of the launcher"},
        {"Save/setting.json", "lies in the launcher's folder ./save"},
        {"LAUNCHER_VERSION_MAP.TXT", "is a record of the launcher"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string map = std::string("{\"list\": {\"") + c.name +
                                "\": {\"md5\": \"0123456789abcdef0123456789abcdef\", "
                                "\"size\": 3}}, \"version\": \"1.0.1\"}";
        server_.ServeFile("/launcher/launcher_version_map.txt", map);
        const RunResult run = Run(orv::CtlCommand::kLauncherUpdate);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(std::string("the launcher flow failed: Invalid file name: name \"") +
                               c.name + "\" " + c.rule),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(server_.Requests(std::string("/launcher/") + c.name), 0);
    }
    EXPECT_FALSE(fs::exists(LauncherDir() + "/launcher_temp.exe"));
    EXPECT_FALSE(fs::exists(LauncherDir() + "/Save"));
}

}  // namespace
}  // namespace orvtest
