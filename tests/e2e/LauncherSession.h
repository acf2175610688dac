#pragma once
// The end-to-end fixture: sample game builds published by the publisher and served by
// its nginx on loopback, a launcher folder whose every address is that server, and the
// real launcher.exe driven through its automation socket (offscreen). Waits poll with
// generous deadlines; nothing here measures time.
#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "support/TempDir.h"

namespace orvtest {

// The player's settings the launcher starts with (save/EnvConfig.json), or none.
struct PlayerSettings {
    bool present = true;
    bool closeToHide = false;
    bool autoUpdate = false;
    int speed = 0;  // download limit in the settings' unit, 0 for none
};

class LauncherSession : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a sample game build into builds/VERSION: the stub game client and a few
    // hundred kilobytes of files; `variant` changes some files, adds and removes others.
    std::string MakeBuild(const std::string& version, int variant);
    // Writes `size` bytes of noise from `seed` into `path` (folders made as needed).
    static void WriteNoiseFile(const std::string& path, std::size_t size, unsigned seed);
    // Publishes `version` as the live game (patches from `oldVersion` when given).
    void Publish(const std::string& version, const std::string& oldVersion = "");
    void Serve();
    void StopServing();
    // Writes the launcher folder's settings; `player` decides save/EnvConfig.json.
    void PrepareLauncher(const PlayerSettings& player);
    // Starts launcher.exe and connects to its automation socket.
    void StartLauncher();
    // Waits for the launcher to exit; its exit status.
    int WaitLauncherExit();
    void StopLauncher();

    // One request; the parsed answer (an object with "ok" false when none came).
    Json::Value Ask(const std::string& request);
    Json::Value Read(const std::string& window, const std::string& control,
                     const std::string& in = "");
    bool Click(const std::string& window, const std::string& control, const std::string& in = "");
    // Polls `done` until it holds (default deadline 60 s).
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::seconds limit = std::chrono::seconds(60));
    bool WaitText(const std::string& window, const std::string& control, const std::string& textId);
    bool HasWindow(const std::string& windowClass);
    // Whether a window of the class shows: visible and not minimised (where no tray exists,
    // the launcher minimises in place of hiding).
    bool WindowVisible(const std::string& windowClass);
    // The asset band's download page progress (-1 when unreadable).
    int DownloadProgress();

    // Sends the stub game client in `folder` a command through its control file.
    void GameCommand(const std::string& folder, const std::string& command);
    // True when every file of the build is in `folder` byte for byte.
    bool SameFiles(const std::string& build, const std::string& folder);
    std::string AccessLog();

    TempDir root_;
    TempDir runtime_;
    std::string cdn_ = root_ / "cdn";
    std::string launcher_ = root_ / "launcher";
    std::string defaultGame_ = launcher_ + "/Orvanta Game";
    std::string base_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    bool serving_ = false;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace orvtest
