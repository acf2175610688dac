/*
 * Sets up the world each update-flow test runs in: a temporary root with launcher, game and cdn
 * folders, a local HTTP server that serves the cdn tree and a gate answer, and a Run helper that
 * drives one control session and captures its output. Builds are written under builds/<version>,
 * published into cdn/game or cdn/launcher, and then ServeTree registers every file of the tree
 * with the server. ServeTree reads the files when it is called, so later changes to cdn reach the
 * server only through another ServeTree or an explicit route.
 */
#include "FlowFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProductTree.h"
#include "app/AppContext.h"
#include "config/EnvSettings.h"
#include "support/CurrentDir.h"

namespace orvtest {

namespace fs = std::filesystem;

std::string Content(size_t size, uint32_t seed) {
    return PatternBytes(size, seed);
}

// XORs every `every`-th byte with 0x5a, starting at every/2; for a 10-byte base and every 4, bytes
// 2 and 6 change.
std::string Edited(std::string base, size_t every) {
    for (size_t i = every / 2; i < base.size(); i += every) {
        base[i] = char(base[i] ^ 0x5a);
    }
    return base;
}

// A path that cannot be opened gives an empty string, which callers check with empty().
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    // Parents are created first so nested names such as data/a.bin can be written; trunc replaces
    // any earlier content.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

void FlowFixture::SetUp() {
    ASSERT_FALSE(root_.path().empty());
    launcherDir_ = root_ / "launcher";
    gameDir_ = root_ / "game";
    cdnDir_ = root_ / "cdn";
    // The save folder receives setting.json and EnvConfig.json from WriteLauncherSettings.
    fs::create_directories(launcherDir_ + "/save");
    ASSERT_TRUE(server_.Start());
    orv::AppContext& context = orv::AppContext::Instance();
    // The context lives for the process; each test starts from a clean flow.
    context.publicAddress = "127.0.0.1";
    context.gate = orv::GateConfig{};
    context.log = orv::LogRecord{};
    WriteLauncherSettings();
    SetGateAnswer(DefaultAnswer());
}

void FlowFixture::TearDown() {
    server_.Stop();
}

orv::GateAnswerSettings FlowFixture::DefaultAnswer(int patchOption) const {
    orv::GateAnswerSettings answer;
    // Both bases point at this server's game/ and launcher/ subtrees, where PublishGame and
    // PublishLauncher put their files.
    answer.gameBases = {Base() + "game/"};
    answer.launcherBases = {Base() + "launcher/"};
    answer.patchOption = patchOption;
    answer.preDownloadCheck = false;
    return answer;
}

std::string FlowFixture::WriteBuild(const std::string& version, const FileSet& files) {
    const std::string folder = root_ / ("builds/" + version);
    for (const auto& [name, content] : files) {
        WriteFile(folder + "/" + name, content);
    }
    builds_[version] = folder;
    return folder;
}

void FlowFixture::PublishGame(const std::string& live, const std::vector<std::string>& older) {
    orv::ProductSettings settings;
    // builds_.at throws for a version that was not first written with WriteBuild.
    settings.live = {builds_.at(live), live};
    for (const std::string& version : older) {
        settings.older.push_back({builds_.at(version), version});
    }
    settings.mapFile = "version_map.txt";
    settings.probeFile = true;
    // The old product tree is removed so that ServeTree does not serve files left over from an
    // earlier publish.
    fs::remove_all(cdnDir_ + "/game");
    orv::VersionMap map;
    std::string error;
    ASSERT_TRUE(orv::PublishProduct(settings, cdnDir_ + "/game", &map, &error)) << error;
    ServeTree();
}

void FlowFixture::PublishLauncher(const std::string& live, const std::vector<std::string>& older) {
    orv::ProductSettings settings;
    settings.live = {builds_.at(live), live};
    for (const std::string& version : older) {
        settings.older.push_back({builds_.at(version), version});
    }
    settings.mapFile = "launcher_version_map.txt";
    settings.dotsToUnderscores = true;
    fs::remove_all(cdnDir_ + "/launcher");
    orv::VersionMap map;
    std::string error;
    ASSERT_TRUE(orv::PublishProduct(settings, cdnDir_ + "/launcher", &map, &error)) << error;
    ServeTree();
}

void FlowFixture::ServeTree() {
    for (const auto& entry : fs::recursive_directory_iterator(cdnDir_)) {
        if (entry.is_regular_file()) {
            const std::string relative = fs::relative(entry.path(), cdnDir_).string();
            server_.ServeFile("/" + relative, ReadFile(entry.path().string()));
        }
    }
}

void FlowFixture::SetGateAnswer(const orv::GateAnswerSettings& settings) {
    SetGateBody(orv::GateAnswerText(settings));
}

void FlowFixture::SetGateBody(const std::string& body) {
    // The route ignores the request and the attempt, so every gate query gets the same body,
    // including unparseable bodies set directly by tests.
    server_.Route("/get/urls", [body](const HttpRequest&, int) {
        HttpReply reply;
        reply.body = body;
        return reply;
    });
}

void FlowFixture::WriteLauncherSettings(const std::string& gateUrl) {
    WriteFile(launcherDir_ + "/save/setting.json",
              "{\"GateURLs\": [\"" + (gateUrl.empty() ? Base() : gateUrl) + "\"]}");
    orv::EnvSettings settings;
    settings.gamePath = gameDir_;
    orv::WriteSettings(launcherDir_ + "/save/EnvConfig.json", settings);
}

RunResult FlowFixture::Run(orv::CtlCommand command, bool yes, const std::string& installDir,
                           bool full) {
    CurrentDir inLauncher(launcherDir_);
    orv::CtlOptions options;
    options.command = command;
    options.yes = yes;
    options.full = full;
    options.gameFolder = installDir;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    orv::CtlIo io;
    io.out = out;
    io.err = err;
    io.timeoutMs = 20000;  // watchdog: a hanging flow fails the test
    io.reconnectPauseMs = reconnectPauseMs_;
    // Only three ids have texts; any other id is returned unchanged, which is why tests can find
    // ids such as STRING_ERROR_UPDATE in err. For example, "no {p2} free on {p1}" becomes "no
    // 28.00 KiB free on <volume>".
    io.textOf = [](const std::string& id) {
        static const std::map<std::string, std::string> texts = {
            {"STRING_ERROR_NEED_DISKSPACE_R", "no {p2} free on {p1}"},
            {"STRING_REPAIR_ALL_INTACT", "all {p1} files intact"},
            {"STRING_REPAIR_FILES_FETCHED", "{p1} of {p2} files fetched again"},
        };
        const auto found = texts.find(id);
        return found == texts.end() ? id : found->second;
    };
    // availableSpace_ is read once per Run, so a test can change it between runs; every path is
    // reported with this same free space.
    const uint64_t space = availableSpace_;
    io.diskSpace = [space](const std::string&, uint64_t* available) {
        *available = space;
        return true;
    };
    RunResult result;
    result.code = orv::RunCtlSession(options, io);
    auto slurp = [](std::FILE* file) {
        std::string text;
        // The session wrote up to the end of the temporary file, so it is rewound before reading
        // it in 4 KiB chunks and then closed.
        std::rewind(file);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(file);
        return text;
    };
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

// Only the listed files are checked; extra files in the game folder are not flagged.
void FlowFixture::ExpectGameFolderEquals(const FileSet& files) const {
    for (const auto& [name, content] : files) {
        const std::string path = gameDir_ + "/" + name;
        ASSERT_TRUE(fs::exists(path)) << name;
        EXPECT_TRUE(ReadFile(path) == content) << name << " differs";
    }
}

}  // namespace orvtest
