// The pre-download of the next version against the test server: the poll's offer by
// installed, live and next version, the download, the finished state, its removal
// after the update, and the resumption after an update cut it off. The launcher's core
// runs as in the launcher: the worker with its flow tick; the UI thread is a recorder
// that runs every posted closure at once.
#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "FlowFixture.h"
#include "ProductTree.h"
#include "app/AppContext.h"
#include "base/TaskThread.h"
#include "main/EngineSetup.h"
#include "manifest/FileMd5.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/InlineUiThread.h"
#include "update/EnterGameState.h"
#include "update/Flow.h"
#include "update/PreDownload.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;
using orv::AppContext;

template <typename Pred>
bool WaitUntil(Pred done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The UI thread runs every posted closure at once; the harness's view records the
// pages and the message boxes (answered as closed).
class RecordingUi : public orvtest::InlineUiThread {
  public:
    explicit RecordingUi(RecordingView& view) : view_(view) {}
    std::vector<int> Pages() {
        std::vector<int> pages;
        for (const std::string& call : view_.Calls()) {
            if (call.rfind("page ", 0) == 0) {
                pages.push_back(std::stoi(call.substr(5)));
            }
        }
        return pages;
    }
    std::vector<std::string> Details() {
        std::vector<std::string> details;
        for (const orv::MessageBoxRequest& box : view_.Boxes()) {
            details.push_back(box.detail);
        }
        return details;
    }
    void Clear() { view_.Clear(); }

  private:
    RecordingView& view_;
};

class PreDownload : public FlowFixture {
  protected:
    void TearDown() override {
        StopCore();
        FlowFixture::TearDown();
    }

    // Starts the core in the launcher folder and waits for the launcher flow to rest.
    void StartCore() {
        cd_ = std::make_unique<CurrentDir>(LauncherDir());
        AppContext& context = harness_.context;
        orv::FlowHooks hooks;
        harness_.setup.InstallEngineHooks(&hooks);
        harness_.view.AnswerBoxesWith([](const orv::MessageBoxRequest& box) {
            if (box.answer) {
                box.answer(false);
            }
        });
        hooks.diskSpace = [](const std::string&, uint64_t* available) {
            *available = uint64_t(1) << 40;
            return true;
        };
        context.SetHooks(hooks);
        context.Initialize({LauncherDir() + "/"});
        flow_.idleChecksOff = true;
        context.AttachThreads(&ui_, nullptr);
        worker_ = std::make_unique<orv::TaskThread>("MiscThread", 1);
        context.AttachThreads(&ui_, worker_.get());
        worker_->Start(
            [this] {
                flow_.Start();
                worker_->PostRepeated([this] { flow_.Tick(); }, 2000);
            },
            [this] { flow_.Stop(); });
        ASSERT_TRUE(Rested());
    }
    void StopCore() {
        if (!worker_) {
            return;
        }
        harness_.engine.StopRunning();
        worker_->Stop();
        worker_.reset();
        harness_.context.AttachThreads(nullptr, nullptr);
        harness_.context.SetHooks(orv::FlowHooks{});
        cd_.reset();
    }
    bool Rested() {
        return WaitUntil([this] { return flow_.StateId() == 7; });
    }
    // Runs `work` on the worker and waits for it.
    void OnWorker(std::function<void()> work) {
        std::promise<void> done;
        harness_.context.PostToWorker([&] {
            work();
            done.set_value();
        });
        ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    // One pre-download poll of the resting state; returns the pages it showed.
    std::vector<int> Poll() {
        ui_.Clear();
        OnWorker([this] {
            auto* idle = dynamic_cast<orv::EnterGameState*>(flow_.Current());
            ASSERT_NE(idle, nullptr);
            idle->StartPoll();
        });
        return ui_.Pages();
    }
    // What the panel's button does: the pre-download, wanted; waits for its end.
    void StartAndFinish() {
        OnWorker([this] {
            flow_.preDownloadWanted = true;
            orv::StartPreDownload(flow_, true);
        });
        ASSERT_TRUE(WaitUntil([this] { return PreDownloadGone(); }));
    }
    // Whether the pre-download slot is empty, read on the worker.
    bool PreDownloadGone() {
        bool gone = false;
        OnWorker([this, &gone] { gone = flow_.PreDownload() == nullptr; });
        return gone;
    }
    // A game update flow without entering the game, to its rest.
    void UpdateGame() {
        OnWorker([this] { flow_.StartFlow(orv::kGameFlow); });
        ASSERT_TRUE(Rested());
    }

    // A listed map of `files` with `version`, and the files written at `base`.
    std::string MapOf(const FileSet& files, const std::string& version) {
        orv::VersionMap map;
        for (const auto& [name, content] : files) {
            const std::string path = root_ / ("md5/" + name);
            WriteFile(path, content);
            orv::VersionEntry entry;
            EXPECT_TRUE(orv::FileMd5(path, &entry.md5, &entry.size));
            map[name] = entry;
        }
        return orv::ListedMapText(map, version);
    }
    void Installed(const std::string& version, const FileSet& files) {
        fs::create_directories(GameDir());
        for (const auto& [name, content] : files) {
            WriteFile(GameDir() + "/" + name, content);
        }
        WriteFile(GameDir() + "/version_map.txt", MapOf(files, version));
    }
    void Live(const std::string& version, const FileSet& files) {
        server_.ServeFile("/game/version_map.txt", MapOf(files, version));
        for (const auto& [name, content] : files) {
            server_.ServeFile("/game/" + name, content);
        }
    }
    void Next(const std::string& version, const FileSet& files,
              const std::vector<std::string>& addresses = {}) {
        server_.ServeFile("/predownload/version_map.txt", MapOf(files, version));
        for (const auto& [name, content] : files) {
            server_.ServeFile("/predownload/" + name, content);
        }
        const std::string answer = orv::PreDownloadAnswerText(
            addresses.empty() ? std::vector<std::string>{Base() + "predownload/"} : addresses);
        server_.Route("/pre_download", [answer](const HttpRequest&, int) {
            HttpReply reply;
            reply.body = answer;
            return reply;
        });
    }
    std::string PreFolder(const std::string& version) const {
        return LauncherDir() + "/update/predownload/" + version;
    }

    FlowHarness harness_;
    orv::Flow& flow_ = harness_.flow;
    RecordingUi ui_{harness_.view};
    std::unique_ptr<orv::TaskThread> worker_;
    std::unique_ptr<CurrentDir> cd_;
};

const FileSet kOld = {{"ZEMA.exe", "client 1\n"}, {"data/a.bin", Content(3000, 1)}};
const FileSet kNew = {{"ZEMA.exe", "client 2\n"},
                      {"data/a.bin", Content(3000, 1)},
                      {"data/b.bin", Content(70000, 2)},
                      {"data/b-copy.bin", Content(70000, 2)}};

// The poll's page for installed, live and next versions, and the message of a
// pre-download started anyway (the panel's button).
TEST_F(PreDownload, OfferByVersions) {
    struct Case {
        const char* installed;
        const char* live;
        const char* next;
        int page;             // the poll's last page
        const char* message;  // of a started pre-download; "" when it finishes
    };
    const Case cases[] = {
        {"10077_1_0", "10077_1_0", "10078_0_0", 1, ""},
        {"10077_0_3", "10077_0_5", "10077_0_4", 0, "Pre-download version is too old."},
        {"10077_0_3", "10077_0_5", "10077_1_5", 0,
         "Please update the game before commencing pre-download."},
        {"10077_1_0", "10077_2_0", "10077_2_0", 1, ""},
        {"10077_1_3", "10077_1_3", "10077_2_2", 0, "Your game is up-to-date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " " + c.live + " " + c.next);
        fs::remove_all(LauncherDir() + "/update");
        Installed(c.installed, kOld);
        Live(c.live, kOld);
        Next(c.next, kNew);
        StartCore();
        const std::vector<int> pages = Poll();
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back(), c.page);
        if (c.page == 1) {
            // Only what differs from the installed game; b-copy shares b's file.
            OnWorker([this] { EXPECT_EQ(flow_.preDownloadSize, 140000u + 9u); });
        }
        ui_.Clear();
        StartAndFinish();
        const std::vector<std::string> details = ui_.Details();
        if (*c.message == '\0') {
            EXPECT_TRUE(details.empty()) << details.front();
            EXPECT_EQ(ui_.Pages().back(), 3);
            EXPECT_TRUE(fs::exists(PreFolder(c.next) + "/predownload_version_map.txt"));
        } else {
            ASSERT_EQ(details.size(), 1u);
            EXPECT_EQ(details[0], c.message);
            EXPECT_EQ(ui_.Pages().back(), 0);
        }
        StopCore();
    }
}

// Offered, fetched, then shown as finished without a transfer (also after a restart),
// taken over by the update to that version, and its folder removed by the next poll.
TEST_F(PreDownload, LifeOfAFinishedPreDownload) {
    Installed("10077_1_0", kOld);
    Live("10077_1_0", kOld);
    Next("10077_2_0", kNew);
    StartCore();
    EXPECT_EQ(Poll().back(), 1);
    StartAndFinish();
    const std::string folder = PreFolder("10077_2_0");
    EXPECT_TRUE(fs::exists(folder + "/predownload_version_map.txt"));
    EXPECT_FALSE(fs::exists(folder + "/tmp_predownload_version_map.txt"));
    // b and b-copy share one file, fetched once (under the first name).
    EXPECT_EQ(server_.Requests("/predownload/data/b-copy.bin"), 1);
    EXPECT_EQ(server_.Requests("/predownload/data/b.bin"), 0);

    EXPECT_EQ(Poll().back(), 3);
    StopCore();
    StartCore();
    EXPECT_EQ(Poll().back(), 3);
    EXPECT_EQ(server_.Requests("/predownload/data/b-copy.bin"), 1);

    // The version goes live: the update takes the files over instead of fetching them.
    Live("10077_2_0", kNew);
    server_.ServeFile("/predownload/version_map.txt", "{}");
    const int sharedBefore = server_.Requests("/game/data/b.bin");
    UpdateGame();
    ExpectGameFolderEquals(kNew);
    // Neither name of the shared file is fetched again.
    EXPECT_EQ(server_.Requests("/game/data/b-copy.bin"), 0);
    EXPECT_EQ(server_.Requests("/game/data/b.bin"), sharedBefore);
    EXPECT_TRUE(fs::exists(folder));
    Poll();
    EXPECT_FALSE(fs::exists(folder));
    OnWorker([this] { EXPECT_TRUE(flow_.preDownloadFolders.empty()); });
}

// The information answer lists two addresses; the first does not answer, the second
// is used.
TEST_F(PreDownload, InformationWithTwoAddresses) {
    Installed("10077_1_0", kOld);
    Live("10077_1_0", kOld);
    Next("10077_2_0", kNew, {"http://127.0.0.1:1/predownload/", Base() + "predownload/"});
    StartCore();
    EXPECT_EQ(Poll().back(), 1);
    OnWorker([this] { EXPECT_EQ(flow_.preDownloadVersion, "10077_2_0"); });
    StartAndFinish();
    EXPECT_TRUE(fs::exists(PreFolder("10077_2_0") + "/predownload_version_map.txt"));
}

// A game update cuts a running pre-download off; the next poll resumes it by itself.
TEST_F(PreDownload, ResumesByItselfAfterAnUpdate) {
    Installed("10077_1_0", kOld);
    Live("10077_1_0", kOld);
    Next("10077_3_0", kNew);
    // The big file does not arrive the first time, so the update finds the download
    // running.
    const std::string big = Content(70000, 2);
    server_.Route("/predownload/data/b-copy.bin", [big](const HttpRequest& request, int attempt) {
        HttpReply reply = ServeBytes(big, request);
        if (attempt == 0) {
            reply.stallMs = 60000;
        }
        return reply;
    });
    StartCore();
    EXPECT_EQ(Poll().back(), 1);
    OnWorker([this] {
        flow_.preDownloadWanted = true;
        orv::StartPreDownload(flow_, true);
    });
    ASSERT_TRUE(
        WaitUntil([this] { return server_.Requests("/predownload/data/b-copy.bin") >= 1; }));
    EXPECT_EQ(flow_.PreDownloadPhase(), 5);

    const FileSet between = {{"ZEMA.exe", "client 1.5\n"}, {"data/a.bin", Content(3000, 1)}};
    Live("10077_2_0", between);
    UpdateGame();
    ExpectGameFolderEquals(between);
    EXPECT_TRUE(PreDownloadGone());
    OnWorker([this] { EXPECT_TRUE(flow_.preDownloadWanted); });

    Poll();
    ASSERT_TRUE(WaitUntil([this] { return PreDownloadGone(); }));
    EXPECT_EQ(ui_.Pages().back(), 3);
    EXPECT_TRUE(fs::exists(PreFolder("10077_3_0") + "/predownload_version_map.txt"));
}

}  // namespace
}  // namespace orvtest
