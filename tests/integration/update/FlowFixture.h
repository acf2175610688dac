#pragma once
// A launcher folder, game builds published with the publisher, and the test HTTP
// server serving the published tree and the directory answer on loopback. Commands
// run through the front end's session, which drives the launcher's own flow.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CtlSession.h"
#include "GateAnswers.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace orvtest {

using FileSet = std::map<std::string, std::string>;  // relative name -> content

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

class FlowFixture : public ::testing::Test {
  protected:
    // `serverLifetimeMs` bounds how long the test server answers.
    explicit FlowFixture(int serverLifetimeMs = 60000) : server_(serverLifetimeMs) {}

    void SetUp() override;
    void TearDown() override;

    // Writes a build folder of `version` holding `files`; returns its path.
    std::string WriteBuild(const std::string& version, const FileSet& files);
    // Publishes the game build `live` (with patch folders from `older`) below cdn/game.
    void PublishGame(const std::string& live, const std::vector<std::string>& older);
    // Publishes the launcher build `live` below cdn/launcher (patches from `older`).
    void PublishLauncher(const std::string& live, const std::vector<std::string>& older);
    // Serves everything below cdn (again; call after each publish).
    void ServeTree();
    // The directory answer served at get/urls.
    void SetGateAnswer(const orv::GateAnswerSettings& settings);
    void SetGateBody(const std::string& body);
    // Settings of the launcher folder: the gate address (default the server) and the
    // game folder.
    void WriteLauncherSettings(const std::string& gateUrl = "");

    // Runs an orvctl command in the launcher folder.
    RunResult Run(orv::CtlCommand command, bool yes = false, const std::string& installDir = "",
                  bool full = false);

    // Every file of `files` is in the game folder with exactly that content.
    void ExpectGameFolderEquals(const FileSet& files) const;

    std::string Base() const { return server_.BaseUrl(); }
    const std::string& LauncherDir() const { return launcherDir_; }
    const std::string& GameDir() const { return gameDir_; }

    orv::GateAnswerSettings DefaultAnswer(int patchOption = 2) const;

    TempDir root_;
    TestHttpServer server_;
    std::string launcherDir_;
    std::string gameDir_;
    std::string cdnDir_;
    std::map<std::string, std::string> builds_;  // version -> folder
    uint64_t availableSpace_ = uint64_t(1) << 40;
    // Short, so the automatic retries of a failed download cost no long real wait.
    uint32_t reconnectPauseMs_ = 20;
};

// A content of `size` bytes derived from `seed`.
std::string Content(size_t size, uint32_t seed);
// `base` with a few bytes changed at `every` interval, as a new build's file would be.
std::string Edited(std::string base, size_t every);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace orvtest
