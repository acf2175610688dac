// Reports built on a worker thread and sent by the real transfer engine to a test
// server on loopback: exact bodies in wire order, the attribution GET, the public
// address from an IP-echo server, and the tracking token kept out of the trace log.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/TaskThread.h"
#include "main/EngineSetup.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "telemetry/Reporter.h"
#include "transfer/Addresses.h"
#include "transfer/DownloadEngine.h"
#include "transfer/TraceLog.h"

namespace orvtest {
namespace {

// The routes the fixture serves; Bodies and the attribution checks read requests back through
// these paths.
constexpr const char* kTrackPath = "/track/json_track";
constexpr const char* kAdjustPath = "/v1/adjust";

// 1700000000 is 2023-11-14 22:13:20 UTC.
constexpr const char* kStamp = R"("event_date":"2023-11-14","event_time":"2023-11-14 22:13:20",)";

// The fixed start of every attribution query, built from the context and machine facts the fixture
// sets; the tests append the address, language, OS, event and CPU fields.
const char* const kAttributionHead =
    "activity_kind=pc_starter&install_package_type=full&uuid=0123456789abcdef&gid=g1&"
    "app_version=1000000_0_1&app_id=com.quillongames.orv.pc.tw&"
    "app_name=com.quillongames.orv.pc.tw&package_name=com.quillongames.orv.pc.tw&"
    "created_at=1700000000&store=pc&game_id=_ORV_GAME_TW&";

HttpReply Reply(int status, const std::string& body) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Wires the process-wide AppContext, a loopback test server and an engine living on a worker
// thread. TearDown resets the shared state, so later tests do not see this one's values.
class ReportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        here_ = std::make_unique<CurrentDir>(temp_.path());
        orv::CreateDirectories("./save");
        ASSERT_TRUE(server_.Start());
        const std::string builtIn = orv::BuiltInTrackUrl();
        // Takes the 24 characters after "token=" in the built-in URL, so the server URL below
        // carries the same token that the trace-log test searches for.
        token_ = builtIn.substr(builtIn.find("token=") + 6);
        ASSERT_EQ(token_.size(), 24u);

        orv::AppContext& context = orv::AppContext::Instance();
        // AppContext is a single shared instance, so every field the reports read is set here
        // rather than left from an earlier test.
        context.gate = orv::GateConfig{};
        context.gate.TrackURL = server_.BaseUrl() + "track/json_track?token=" + token_;
        context.gate.AttributionURL = server_.BaseUrl() + "v1/adjust";
        context.gate.IpEchoURL = server_.BaseUrl() + "ip";
        context.env = orv::EnvSettings{};
        // A non-ASCII path checks that the launcher record carries it as written.
        context.env.gamePath = "/games/遊戲";
        context.env.languageCode = "zh_TW";
        context.log = orv::LogRecord{};
        context.udid = "host1";
        context.gid = "g1";
        context.installPackageType = "full";
        context.publicAddress.clear();
        orv::FlowHooks hooks;
        // These version strings are the ones the bodies below show as game_version and
        // download_game_version.
        hooks.flowFigures = [&context] {
            return orv::FlowFigures{"1000000_0_1", "1.0.2", "1000000_0_2", "", context.env};
        };
        hooks.diskSpace = [](const std::string&, uint64_t* available) {
            *available = uint64_t(3) << 29;
            return true;
        };
        context.SetHooks(hooks);

        server_.Route(kTrackPath, [](const HttpRequest&, int) { return Reply(200, "ok"); });
        server_.Route(kAdjustPath, [](const HttpRequest&, int) { return Reply(200, "ok"); });
        // A fixed clock makes the date fields in kStamp exact.
        reporter_.SetClock([] { return std::time_t(1700000000); });
        orv::MachineFacts facts;
        facts.machineGuid = "0123456789abcdef";
        facts.cpuName = "Intel(R) Core(TM) i7";
        facts.osVersion = "6.1.0";
        facts.osName = "Debian GNU/Linux 12";
        facts.country = "TW";
        reporter_.SetMachineFacts(facts);
        // This address is used when the echo server gives none, as two of the address cases check.
        reporter_.SetOwnAddress([] { return std::string("192.0.2.1"); });
        // The engine lives on the worker, as in the launcher.
        const orv::TransferSettings settings = orv::TransferSettingsOf(context);
        // Initialize runs on the worker itself, so the engine is only touched from that thread;
        // the tests reach it through OnWorker.
        ASSERT_TRUE(worker_.Start([this, settings] { engine_.Initialize(settings); },
                                  [this] { engine_.Shutdown(); }));
        context.AttachThreads(nullptr, &worker_);
    }

    void TearDown() override {
        orv::AppContext& context = orv::AppContext::Instance();
        // Detaches the worker before stopping it, so nothing posts to a stopped thread; the
        // worker, whose start was given the engine's Shutdown, stops before the server it talks
        // to.
        context.AttachThreads(nullptr, nullptr);
        worker_.Stop();
        server_.Stop();
        context.SetHooks(orv::FlowHooks{});
        context.gate = orv::GateConfig{};
        here_.reset();
    }

    // Runs `work` on the worker and waits for it and for everything posted before it;
    // fails the test instead of hanging.
    void OnWorker(const std::function<void()>& work = [] {}) {
        // A shared_ptr keeps the promise alive if the wait below times out and the task runs
        // later.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        ASSERT_TRUE(worker_.Post([work, done] {
            work();
            done->set_value();
        }));
        ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready)
            << "watchdog: the worker did not finish";
    }

    // Waits for the reports posted so far (which may post more), then sends the queue.
    void SendQueued() {
        // The first pass lets earlier reports finish, since they may queue more records; the
        // second pass drains the queue on the worker.
        OnWorker();
        OnWorker([this] {
            // Each call sends one queued record, until the count for the engine's track URL
            // reaches zero.
            while (reporter_.QueuedReports(engine_.TrackUrl()) > 0) {
                reporter_.SendNextQueued();
            }
        });
    }

    std::vector<std::string> Bodies() const {
        std::vector<std::string> bodies;
        for (const HttpRequest& request : server_.RequestsOf(kTrackPath)) {
            bodies.push_back(request.body);
        }
        return bodies;
    }

    TempDir temp_;
    std::unique_ptr<CurrentDir> here_;
    TestHttpServer server_;
    std::string token_;
    orv::FlowView view_;  // the engine's progress goes nowhere here
    // Members are built in declaration order: setup_ needs view_, and engine_ and reporter_ are
    // references into setup_, so they must stay declared after it.
    orv::EngineSetup setup_{orv::AppContext::Instance(), view_};
    orv::DownloadEngine& engine_ = setup_.Engine();
    orv::Reporter& reporter_ = setup_.Reports();
    orv::TaskThread worker_{"MiscThread", 1};
};

// Two worker passes and still no request: the UI record and the launcher record are only queued
// until SendQueued.
TEST_F(ReportsTest, QueuedRecordsLeaveInOrderWithExactBodies) {
    reporter_.ReportUiClick("click_button", "Install");
    reporter_.ReportLauncher("", "", "", "", "Install", false);
    OnWorker();
    OnWorker();
    EXPECT_EQ(server_.Requests(kTrackPath), 0) << "queued reports wait for the idle flow";
    SendQueued();
    const std::vector<HttpRequest> requests = server_.RequestsOf(kTrackPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, "token=" + token_);
    EXPECT_EQ(requests[0].Header("content-type"), "application/json; charset=UTF-8");
    EXPECT_EQ(requests[0].body, std::string(R"({"action":"install",)") + kStamp +
                                    R"("game_id":"10043","install_package_type":"full",)"
                                    R"("log_type":"qgrolepcstarteruiclick","pc_id":"host1",)"
                                    R"("uitype":"click_button"})");
    // Before any speed sample: the engine's start values.
    EXPECT_EQ(requests[1].body,
              std::string(R"({"action_type":"","download_game_version":"1.0.2",)") + kStamp +
                  R"("game_id":"10043","game_version":"1000000_0_1","highest_speed":"0.000",)"
                  R"("install_game_path":"/games/遊戲","install_launcher_path":"./",)"
                  R"("install_package_type":"full","ip":"","language":"zh_TW",)"
                  R"("left_capacity":"1.500","limit_speed":"4096","log_type":"qgrolepclauncher",)"
                  R"("lowest_speed":"95367.430","lowest_speed_location":"",)"
                  R"("machine_guid":"0123456789abcdef","pc_id":"host1","print_info":"",)"
                  R"("size":"","speed":"","step":"install","system":"Debian GNU/Linux 12",)"
                  R"("system_language":"zh_TW"})");
}

// InstallReportHooks fills the hooks; calling the settings hook and the report hook directly
// queues one record each.
TEST_F(ReportsTest, ClickAndSettingsHooksQueueTheirRecords) {
    orv::FlowHooks hooks;
    setup_.InstallReportHooks(&hooks);
    orv::SettingsChange change;
    change.any = true;
    change.closeValue = "1";
    // Appears as pre_install_speed_limit "800", while the install limit, left unset, appears as
    // "0".
    change.predlcLimitValue = 800;
    hooks.settingsReport(change);
    hooks.report("community", "Discord");
    SendQueued();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], std::string(R"({"close_set":"1",)") + kStamp +
                             R"("game_id":"10043","install_package_type":"full",)"
                             R"("install_speed_limit":"0","language":"zh_TW",)"
                             R"("log_type":"qgrolepcstartersetting",)"
                             R"("machine_guid":"0123456789abcdef","pc_id":"host1",)"
                             R"("pre_install_speed_limit":"800"})");
    EXPECT_NE(bodies[1].find(R"("action":"discord")"), std::string::npos) << bodies[1];
    EXPECT_NE(bodies[1].find(R"("uitype":"community")"), std::string::npos) << bodies[1];
}

// For each game button, the click sends a detail record and an attribution query at once and
// queues two more records. `sent` counts the track bodies so far, so each case indexes only its
// own.
TEST_F(ReportsTest, AGameButtonClickSendsDetailAndAttributionAndQueuesItsRecords) {
    orv::FlowHooks hooks;
    setup_.InstallReportHooks(&hooks);
    const struct {
        const char* action;
        const char* actionId;
        const char* event;
    } cases[] = {
        {"install", "14", "click_launch_download_game"},
        {"play", "18", "click_launch_play_game"},
        {"continue", "16", "click_launch_continue_download_game"},
        {"update", "20", "click_launch_update_game"},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        hooks.report("click_button", c.action);
        // Two passes let the report run, and then anything it posted.
        OnWorker();
        OnWorker();
        // At once: the detail record and the attribution query.
        ASSERT_EQ(Bodies().size(), sent + 1) << c.action;
        EXPECT_NE(Bodies()[sent].find(std::string(R"({"action_id":")") + c.actionId + "\","),
                  std::string::npos)
            << Bodies()[sent];
        const std::vector<HttpRequest> adjusted = server_.RequestsOf(kAdjustPath);
        ASSERT_FALSE(adjusted.empty());
        // Matches the event name with its trailing "&", so a longer name with the same start
        // cannot match.
        EXPECT_NE(adjusted.back().query.find(std::string("event_name=") + c.event + "&"),
                  std::string::npos)
            << adjusted.back().query;
        // Queued: the click, then the launcher record with the action as its step.
        SendQueued();
        const std::vector<std::string> bodies = Bodies();
        ASSERT_EQ(bodies.size(), sent + 3) << c.action;
        EXPECT_NE(bodies[sent + 1].find(std::string(R"({"action":")") + c.action + "\","),
                  std::string::npos)
            << bodies[sent + 1];
        EXPECT_NE(bodies[sent + 2].find(std::string(R"("step":")") + c.action + "\""),
                  std::string::npos)
            << bodies[sent + 2];
        sent = bodies.size();
    }
    // Other clicks send their click record only.
    hooks.report("setting_button", "game_path");
    SendQueued();
    EXPECT_EQ(Bodies().size(), sent + 1);
    // Four attribution requests in all, one per game button; the setting click adds none.
    EXPECT_EQ(server_.Requests(kAdjustPath), 4);
}

TEST_F(ReportsTest, EngineResumeSendsDetailAndAttributionAtOnce) {
    // Connects the engine's speed tracker to the reporter, which the pause toggles below rely on.
    engine_.Speed().SetReports(reporter_.EngineSeam());
    // Pausing while nothing moves sends nothing; resuming sends "16" and its event.
    OnWorker([this] { engine_.TogglePause(); });
    OnWorker();
    EXPECT_EQ(server_.Requests(kTrackPath), 0);
    OnWorker([this] { engine_.TogglePause(); });
    OnWorker();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(
        bodies[0],
        std::string(R"({"action_id":"16","channel":"g1","country":"TW",)") +
            R"("cpu":"Intel(R) Core(TM) i7","download_game_version":"1000000_0_2",)" + kStamp +
            R"("game_id":"10043","game_version":"1000000_0_1","idfa":"0123456789abcdef",)"
            R"("install_package_type":"full","ip":"","language":"zh_TW",)"
            R"("log_type":"qgrolepclauncherdetail","machine_guid":"0123456789abcdef",)"
            R"("pkg":"com.quillongames.orv.pc.tw","system_type":"win","system_ver":"6.1.0"})");
    const std::vector<HttpRequest> adjusted = server_.RequestsOf(kAdjustPath);
    ASSERT_EQ(adjusted.size(), 1u);
    EXPECT_EQ(adjusted[0].method, "GET");
    // ip_address is empty because SetUp cleared the public address; the CPU name is
    // percent-encoded, including parentheses and spaces.
    EXPECT_EQ(adjusted[0].query, std::string(kAttributionHead) +
                                     "ip_address=&language=zh_TW&os_version=6.1.0&"
                                     "event_name=click_launch_continue_download_game&"
                                     "cpu_type=Intel%28R%29%20Core%28TM%29%20i7");

    // The applied update's "23" goes out although nothing moves, without figures.
    OnWorker([this] { reporter_.FlowReport("transfer", "23", "apply_update_game_success"); });
    OnWorker();
    ASSERT_EQ(server_.Requests(kTrackPath), 2);
    EXPECT_NE(Bodies()[1].find(R"({"action_id":"23",)"), std::string::npos);
    // No "speed" key at all, and no event_value in its attribution query below.
    EXPECT_EQ(Bodies()[1].find("speed"), std::string::npos);
    ASSERT_EQ(server_.Requests(kAdjustPath), 2);
    EXPECT_EQ(server_.RequestsOf(kAdjustPath)[1].query.find("event_value"), std::string::npos);
}

TEST_F(ReportsTest, UpdateButtonClickSendsItsDetailAndAttribution) {
    // A FlowReport sends both the detail and the attribution at once, with no SendQueued.
    OnWorker([this] { reporter_.FlowReport("click", "21", "click_launch_update_launcher"); });
    OnWorker();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find(R"({"action_id":"21",)"), std::string::npos) << bodies[0];
    const std::vector<HttpRequest> adjusted = server_.RequestsOf(kAdjustPath);
    ASSERT_EQ(adjusted.size(), 1u);
    EXPECT_NE(adjusted[0].query.find("&event_name=click_launch_update_launcher&"),
              std::string::npos)
        << adjusted[0].query;
}

// Each reply must set publicAddress and send one detail record "13" plus one attribution carrying
// that address. The server keeps earlier requests, so index `i` picks out this round's.
TEST_F(ReportsTest, PublicAddressIsLearnedFromTheEchoServer) {
    struct Case {
        HttpReply reply;
        const char* address;
    };
    const std::vector<Case> cases = {
        {Reply(200, " 203.0.113.9\r\n"), "203.0.113.9"},
        {Reply(200, " \t\n"), "192.0.2.1"},  // only white space: the machine's own address
        {Reply(500, "203.0.113.9"), "192.0.2.1"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].address);
        // Routing /ip again replaces the previous case's reply.
        server_.Route("/ip", [reply = cases[i].reply](const HttpRequest&, int) { return reply; });
        OnWorker([this] {
            const orv::RequestAnswer answer =
                engine_.Requests().RequestUrl(engine_.IpEchoUrl(), "");
            reporter_.LearnPublicAddress(answer.code, answer.body);
        });
        OnWorker();
        EXPECT_EQ(orv::AppContext::Instance().publicAddress, cases[i].address);
        const std::vector<std::string> bodies = Bodies();
        ASSERT_EQ(bodies.size(), i + 1);
        EXPECT_NE(bodies[i].find(std::string(R"("action_id":"13")")), std::string::npos);
        EXPECT_NE(bodies[i].find(std::string(R"("ip":")") + cases[i].address + "\""),
                  std::string::npos);
        const std::vector<HttpRequest> adjusted = server_.RequestsOf(kAdjustPath);
        ASSERT_EQ(adjusted.size(), i + 1);
        EXPECT_EQ(adjusted[i].query, std::string(kAttributionHead) +
                                         "ip_address=" + cases[i].address +
                                         "&language=zh_TW&os_version=6.1.0&"
                                         "event_name=click_launch_start_open&"
                                         "cpu_type=Intel%28R%29%20Core%28TM%29%20i7");
    }
}

TEST_F(ReportsTest, TheTokenStaysOutOfTheTraceLogAndTheBodies) {
    // A failing download writes trace lines; failing report posts write none.
    server_.Route(kTrackPath, [](const HttpRequest&, int) { return Reply(500, "down"); });
    server_.Route("/files/missing.bin", [](const HttpRequest&, int) { return Reply(404, "no"); });
    bool done = false;
    OnWorker([this, &done] {
        engine_.Addresses().SetDownloadAddresses({server_.BaseUrl() + "files"});
        engine_.Addresses().SelectDownload();
        auto batch = std::make_shared<orv::FileBatch>();
        // `done` is set on the worker and read only after OnWorker has returned.
        batch->fileDone = [&done](int32_t, const std::string&, const std::string&) { done = true; };
        engine_.Files().DownloadFile("missing.bin", "./missing.bin",
                                     "00000000000000000000000000000000", 10, batch, 1, 0);
        const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < stop) {
            engine_.Update();
        }
    });
    ASSERT_TRUE(done) << "watchdog: the download did not end";
    // These three are sent at once, giving two track posts and one attribution request, as the
    // counts below confirm.
    reporter_.ReportDetail("14", "", "", "");
    reporter_.ReportLauncher("boom", "", "", "exception", "", true);
    reporter_.ReportAttribution("click_launch_download_game", "", "", "");
    OnWorker();
    OnWorker();
    ASSERT_EQ(server_.Requests(kTrackPath), 2);
    std::string trace;
    ASSERT_TRUE(orv::ReadWholeFile(orv::TraceLogPath(), &trace));
    // The trace read is the one the failures wrote (the download's final line is in it),
    // so the token check below looks at real lines.
    EXPECT_NE(trace.find("missing.bin:0,404"), std::string::npos) << trace;
    // The token may appear only in each track request's query: never in the trace, the bodies or
    // the attribution query.
    EXPECT_EQ(trace.find(token_), std::string::npos) << trace;
    for (const HttpRequest& request : server_.RequestsOf(kTrackPath)) {
        EXPECT_EQ(request.query, "token=" + token_);
        EXPECT_EQ(request.body.find(token_), std::string::npos);
    }
    EXPECT_EQ(server_.RequestsOf(kAdjustPath).at(0).query.find(token_), std::string::npos);
}

}  // namespace
}  // namespace orvtest
