/*
 * Runs the end-to-end fixture: the loopback server's ports and environment, sample builds,
 * publishing and serving, the launcher's settings, and the launcher process with its automation
 * socket. A test usually calls MakeBuild, Publish and Serve, then PrepareLauncher and
 * StartLauncher, and then drives the launcher through Ask, Read and Click. These share one socket
 * (fd_) and a receive buffer (buffer_) that keeps bytes left over between answers. TearDown stops
 * the launcher, tells any stub game client to exit, and then stops the server.
 */
#include "e2e/LauncherSession.h"

#include <json/reader.h>
#include <json/writer.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "DevServer.h"
#include "PublishCommand.h"
#include "platform/Process.h"
#include "platform/UnixSocket.h"
#include "support/LocalServer.h"

namespace orvtest {

namespace fs = std::filesystem;

namespace {

// The parent folders are made first so callers can write into new paths; an existing file is
// replaced, not appended to.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// `size` bytes of noise from `seed`, so patches and MD5s see real content.
void WriteNoise(const std::string& path, std::size_t size, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so a file written with an unchanged seed is
    // identical across variants; for example, s3.txt gets seed 3 in every variant.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    WriteText(path, bytes);
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// No escaping is done, so the text must hold no quote or backslash for the surrounding JSON to
// stay valid.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// One request line of `cmd` on a control of `window`, looked up inside `in` when given.
std::string ControlRequest(const char* cmd, const std::string& window, const std::string& control,
                           const std::string& in) {
    Json::Value request(Json::objectValue);
    request["cmd"] = cmd;
    request["window"] = window;
    request["control"] = control;
    if (!in.empty()) {
        request["in"] = in;
    }
    // Empty indentation makes the writer emit one line, which Ask needs because requests and
    // answers are framed by newlines.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, request);
}

}  // namespace

void LauncherSession::SetUp() {
    httpPort_ = FreePort();
    httpsPort_ = FreePort();
    ASSERT_GT(httpPort_, 0);
    ASSERT_GT(httpsPort_, 0);
    base_ = "http://127.0.0.1:" + std::to_string(httpPort_) + "/";
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ::setenv("ORV_AUTOMATION", (runtime_ / "automation.sock").c_str(), 1);
    // StartLauncher connects to runtime_/automation.sock, the same path ORV_AUTOMATION names
    // above.
    fs::create_directories(launcher_ + "/save");
    fs::copy_file(LAUNCHER_EXE, launcher_ + "/launcher.exe");
}

void LauncherSession::TearDown() {
    // The launcher goes first, then the game clients, then the server.
    StopLauncher();
    // A game client the launcher started ends on its control file's "exit".
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
        // argv.txt marks a folder where a stub game client was started.
        if (entry.path().filename() == "argv.txt") {
            const std::string folder = entry.path().parent_path().string();
            // Writing a temporary file and renaming it means the client never reads a half-written
            // control file.
            WriteText(folder + "/control.tmp", "exit\n");
            fs::rename(folder + "/control.tmp", folder + "/control.txt");
        }
    }
    StopServing();
}

void LauncherSession::WriteNoiseFile(const std::string& path, std::size_t size, unsigned seed) {
    WriteNoise(path, size, seed);
}

std::string LauncherSession::MakeBuild(const std::string& version, int variant) {
    const std::string build = root_ / ("builds/" + version);
    fs::create_directories(build);
    fs::copy_file(STUB_GAME_EXE, build + "/ZEMA.exe");
    // There are 40 small files of 1000 + i*97 bytes (i = 39 gives 4783). For variant > 0, every
    // fifth file changes its seed; variant 1, i = 5 gives seed 1005.
    for (int i = 0; i < 40; ++i) {
        const bool changed = variant > 0 && i % 5 == 0;
        WriteNoise(build + "/ZEMA_Data/small/s" + std::to_string(i) + ".txt", 1000 + i * 97,
                   static_cast<unsigned>(i + (changed ? 1000 * variant : 0)));
    }
    // The six large files use seeds 100..105 in every variant, so they differ only through the
    // edits below.
    for (int i = 0; i < 6; ++i) {
        WriteNoise(build + "/ZEMA_Data/big/b" + std::to_string(i) + ".pak", 200000 + i * 7919,
                   static_cast<unsigned>(100 + i));
    }
    if (variant > 0) {
        // A few bytes changed inside a large file (a patch), a file added, one removed.
        std::fstream big(build + "/ZEMA_Data/big/b1.pak",
                         std::ios::binary | std::ios::in | std::ios::out);
        // The file is opened without truncation, so the text overwrites bytes at offset 50000 in
        // place and the size stays the same.
        big.seekp(50000);
        big << "changed in version " << version;
        WriteNoise(build + "/ZEMA_Data/new/n.bin", 30000, 7u * static_cast<unsigned>(variant));
        fs::remove(build + "/ZEMA_Data/big/b5.pak");
    }
    return build;
}

void LauncherSession::Publish(const std::string& version, const std::string& oldVersion) {
    // The base is passed without its trailing slash; each game argument is "folder=version".
    std::vector<std::string> args = {"build",  cdn_,
                                     "--game", root_ / ("builds/" + version) + "=" + version,
                                     "--base", base_.substr(0, base_.size() - 1)};
    if (!oldVersion.empty()) {
        args.push_back("--game-old");
        args.push_back(root_ / ("builds/" + oldVersion) + "=" + oldVersion);
    }
    // An ASSERT here leaves only this helper, so the caller carries on unless it checks for fatal
    // failures.
    ASSERT_EQ(orv::PublishMain(args), 0) << "publishing " << version;
}

// serving_ is set only after all three steps succeed, so StopServing after a failed start does
// nothing.
void LauncherSession::Serve() {
    orv::ServerSettings settings;
    settings.tree = cdn_;
    settings.httpPort = httpPort_;
    settings.httpsPort = httpsPort_;
    std::string error;
    ASSERT_TRUE(orv::PrepareServer(settings, &error)) << error;
    ASSERT_TRUE(orv::CheckServerConfig(cdn_, &error)) << error;
    ASSERT_TRUE(orv::StartServer(cdn_, &error)) << error;
    serving_ = true;
}

void LauncherSession::StopServing() {
    if (serving_) {
        std::string error;
        EXPECT_TRUE(orv::StopServer(cdn_, &error)) << error;
        serving_ = false;
    }
}

void LauncherSession::PrepareLauncher(const PlayerSettings& player) {
    // Every address of the launcher is the local server: reports and the address echo
    // land in its access log.
    WriteText(launcher_ + "/save/setting.json",
              "{\"GateURLs\": [" + Quoted(base_) + "], \"TrackURL\": " + Quoted(base_ + "track") +
                  ", \"AttributionURL\": " + Quoted(base_ + "adjust") +
                  ", \"IpEchoURL\": " + Quoted(base_ + "ip") + "}");
    const std::string env = launcher_ + "/save/EnvConfig.json";
    // Without player settings the file is removed; a missing file is not an error for fs::remove.
    if (!player.present) {
        fs::remove(env);
        return;
    }
    Json::Value settings(Json::objectValue);
    settings["languageType"] = 0;
    settings["gamePath"] = "";
    settings["closeToHide"] = player.closeToHide;
    settings["autoUpdate"] = player.autoUpdate;
    // Speed 0 gives no limit with the default of 4096; speed 100 gives a limit of 100.
    settings["downloadLimit"] = player.speed > 0;
    settings["downloadSpeed"] = player.speed > 0 ? player.speed : 4096;
    settings["predlcLimit"] = false;
    settings["predlcSpeed"] = 4096;
    settings["automaticStart"] = false;
    WriteText(env, settings.toStyledString());
}

void LauncherSession::StartLauncher() {
    // Only one launcher may run at a time, because pid_ and fd_ hold a single process and socket.
    ASSERT_LT(pid_, 0) << "the launcher runs already";
    pid_ = platform::StartProgram(launcher_ + "/launcher.exe", {}, launcher_);
    ASSERT_GT(pid_, 0);
    const std::string socket = runtime_ / "automation.sock";
    // Each connect attempt has a 100 ms deadline and is retried every 20 ms until the launcher has
    // made the socket, for up to 60 s.
    ASSERT_TRUE(WaitUntil([&] {
        fd_ = platform::ConnectUnix(socket, platform::NowMs() + 100);
        return fd_ >= 0;
    })) << "no automation socket";
    // Bytes left from an earlier connection must not be read as answers on the new one.
    buffer_.clear();
}

int LauncherSession::WaitLauncherExit() {
    // The socket is closed before waiting.
    if (fd_ >= 0) {
        platform::CloseFd(fd_);
        fd_ = -1;
    }
    int status = -1;
    // The wait lasts up to 30 s; a launcher still running after that is killed and reaped so that
    // no zombie remains.
    const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; },
                                 std::chrono::seconds(30));
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        ADD_FAILURE() << "the launcher did not end";
    }
    pid_ = -1;
    // A signal death maps to 128 + signal number, so SIGKILL gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void LauncherSession::StopLauncher() {
    // With no launcher running this does nothing, so TearDown may call it after a test has stopped
    // the launcher.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        EXPECT_EQ(WaitLauncherExit(), 0);
    }
}

Json::Value LauncherSession::Ask(const std::string& request) {
    Json::Value answer(Json::objectValue);
    answer["ok"] = false;
    // The request is one line; the answer defaults to {"ok":false} when it cannot be sent within 2
    // s.
    if (fd_ < 0 || !platform::WriteAll(fd_, request + "\n", platform::NowMs() + 2000)) {
        return answer;
    }
    const int64_t deadline = platform::NowMs() + 10000;
    while (buffer_.find('\n') == std::string::npos && platform::NowMs() < deadline) {
        char chunk[4096];
        const long got = platform::ReadAvailable(fd_, chunk, sizeof(chunk));
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
        } else if (got != -EAGAIN) {
            return answer;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        return answer;
    }
    const std::string line = buffer_.substr(0, end);
    // Bytes after the first newline stay in buffer_ for the next Ask.
    buffer_.erase(0, end + 1);
    Json::CharReaderBuilder builder;
    std::istringstream in(line);
    std::string errors;
    Json::Value parsed;
    // A line that is not valid JSON also gives {"ok":false}.
    return Json::parseFromStream(builder, in, &parsed, &errors) ? parsed : answer;
}

Json::Value LauncherSession::Read(const std::string& window, const std::string& control,
                                  const std::string& in) {
    return Ask(ControlRequest("read", window, control, in));
}

bool LauncherSession::Click(const std::string& window, const std::string& control,
                            const std::string& in) {
    const Json::Value answer = Ask(ControlRequest("click", window, control, in));
    // A failed click adds a non-fatal failure and returns false, so the caller decides whether to
    // stop.
    EXPECT_TRUE(answer["ok"].asBool()) << window << "/" << control << ": " << answer;
    return answer["ok"].asBool();
}

bool LauncherSession::WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline counts a condition that turned true at the very end; a
    // limit of zero makes this the only check.
    return done();
}

bool LauncherSession::WaitText(const std::string& window, const std::string& control,
                               const std::string& textId) {
    return WaitUntil([&] { return Read(window, control)["textId"].asString() == textId; });
}

bool LauncherSession::HasWindow(const std::string& windowClass) {
    // A failed Ask has no "windows" member, so the loop runs zero times and the result is false;
    // hidden and minimised windows still count here.
    const Json::Value answer = Ask(R"({"cmd":"windows"})");
    for (const Json::Value& window : answer["windows"]) {
        if (window["class"].asString() == windowClass) {
            return true;
        }
    }
    return false;
}

bool LauncherSession::WindowVisible(const std::string& windowClass) {
    const Json::Value answer = Ask(R"({"cmd":"windows"})");
    for (const Json::Value& window : answer["windows"]) {
        if (window["class"].asString() == windowClass && window["visible"].asBool() &&
            !window["minimized"].asBool()) {
            return true;
        }
    }
    return false;
}

int LauncherSession::DownloadProgress() {
    // The progress control is looked up inside tab_asset_download. A failed Ask or a non-integer
    // value gives -1.
    const Json::Value read = Read("Launcher", "progress", "tab_asset_download");
    return read["value"].isInt() ? read["value"].asInt() : -1;
}

void LauncherSession::GameCommand(const std::string& folder, const std::string& command) {
    WriteText(folder + "/control.tmp", command + "\n");
    fs::rename(folder + "/control.tmp", folder + "/control.txt");
}

// Only the build's regular files are compared, so extra files in `folder` pass. A file missing
// from `folder` reads as empty and fails unless the build's copy is also empty.
bool LauncherSession::SameFiles(const std::string& build, const std::string& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(build)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), build).string();
        if (ReadText(entry.path().string()) != ReadText(folder + "/" + relative)) {
            ADD_FAILURE() << relative << " differs in " << folder;
            return false;
        }
    }
    return true;
}

// The access log lives in the served tree; it reads as empty before the server has written it.
std::string LauncherSession::AccessLog() {
    return ReadText(cdn_ + "/server/access.log");
}

}  // namespace orvtest
