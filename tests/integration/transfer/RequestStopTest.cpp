// A stop ends blocking requests and transfers wherever they wait: on a server that
// never answers, on an address that drops every packet, in a name lookup that never
// returns. The bound is generous (a connect alone may wait 10 s per attempt, a lookup
// 30 s here); it tells a request that saw the stop from one that waited it out.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "EngineFixture.h"
#include "support/SilentNetwork.h"

namespace orvtest {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStopAfter = std::chrono::milliseconds(300);
constexpr auto kBound = std::chrono::seconds(3);

class RequestStop : public EngineTest {
  protected:
    // Runs `work`, stops the engine from another thread while it waits, and returns how
    // long the work went on after the stop.
    Clock::duration StopDuring(const std::function<void()>& work) {
        Clock::time_point stopped;
        std::thread stopper([&] {
            std::this_thread::sleep_for(kStopAfter);
            stopped = Clock::now();
            engine_.StopRunning();
        });
        work();
        const Clock::time_point returned = Clock::now();
        stopper.join();
        return returned - stopped;
    }

    // Every kind of request, and a file part, each stopped while it waits on `base`;
    // the engine is started afresh between them.
    void ExpectEveryRequestStops(const std::string& base) {
        orv::RequestAnswer memory;
        const struct {
            const char* name;
            std::function<void()> work;
        } cases[] = {
            {"DownloadMemory", [&] { memory = engine_.Requests().DownloadMemory("map", ""); }},
            {"RequestUrl", [&] { engine_.Requests().RequestUrl(base + "ip", ""); }},
            {"ProbeFile", [&] { engine_.Requests().ProbeFile("patch/probe", ""); }},
            {"SendReport", [&] { engine_.Requests().SendReport("{}", base + "track", false); }},
            // The pump hands back at the stop and the shutdown that follows releases
            // the part's handle without waiting for its connect or lookup.
            {"file part",
             [&] {
                 Queue("file.bin", "file.bin", Md5Of("x"), 100);
                 while (engine_.Running()) {
                     engine_.Update();
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 }
                 engine_.Shutdown();
             }},
        };
        for (const auto& one : cases) {
            engine_.Shutdown();
            engine_.Initialize(settings_);
            UseAddresses({base});
            EXPECT_LT(StopDuring(one.work), kBound) << one.name;
        }
        EXPECT_FALSE(memory.answered);
    }

    SilentPeer peer_;
};

TEST_F(RequestStop, EndsRequestsOnAServerThatNeverAnswers) {
    ASSERT_TRUE(peer_.AcceptAndStaySilent());
    ExpectEveryRequestStops(peer_.BaseUrl());
}

TEST_F(RequestStop, EndsRequestsToAnAddressThatDropsEveryPacket) {
    ASSERT_TRUE(peer_.DropEveryPacket());
    ExpectEveryRequestStops(peer_.BaseUrl());
}

TEST_F(RequestStop, EndsRequestsWhoseNameLookupNeverReturns) {
    std::string why;
    if (!peer_.SilenceTheResolver(&why)) {
        GTEST_SKIP() << why;
    }
    ExpectEveryRequestStops("http://content.silent.test/");
}

}  // namespace
}  // namespace orvtest
