/*
 * Checks the routing functions that hand finished files, requests, probes and speed samples to the
 * states held by the AppContext singleton. A route for the current state delivers only when its
 * first argument equals the state's Id. The pre-download routes reached the pre-download state
 * with first arguments 1 and 0, which differ from its Id of 9. The test clears both states at the
 * end, so later tests find the singleton without them.
 */
#include "transfer/FlowRouters.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/AppContext.h"

namespace orv {
namespace {

// Records each callback as one line of text, so the order and content delivered to a state can be
// compared. Enter, Tick and Exit do nothing.
class RecordingState : public State {
  public:
    explicit RecordingState(int id) : id_(id) {}
    int Id() const override { return id_; }
    void Enter(State*) override {}
    void Tick() override {}
    void Exit(State*) override {}
    void OnFileFinished(int code, const std::string& url, const std::string&) override {
        calls.push_back("file " + std::to_string(code) + " " + url);
    }
    void OnRequestFinished(int code, const std::string&, const std::string& body, int length,
                           const std::string&) override {
        calls.push_back("request " + std::to_string(code) + " " + body + " " +
                        std::to_string(length));
    }
    void OnProbeFinished(int code, const std::string&, bool exists, const std::string&) override {
        calls.push_back("probe " + std::to_string(code) + (exists ? " yes" : " no"));
    }
    void OnSpeedSample(double speed) override {
        calls.push_back("speed " + std::to_string(int(speed)));
    }
    std::vector<std::string> calls;

  private:
    int id_;
};

TEST(FlowRouters, DeliverOnlyToTheStateTheCookieNames) {
    AppContext& context = AppContext::Instance();
    auto current = std::make_unique<RecordingState>(4);
    auto pre = std::make_unique<RecordingState>(9);
    RecordingState* currentView = current.get();
    RecordingState* preView = pre.get();
    context.currentState = std::move(current);
    context.preDownloadState = std::move(pre);

    RouteFileFinished(4, 0, "a", "");
    // 3 does not match the current state's Id of 4, so this result is dropped, as is the request
    // routed with 5 below.
    RouteFileFinished(3, -3, "b", "x");
    RouteRequestFinished(4, 0, "r/", "{}", 2, "");
    RouteRequestFinished(5, 0, "r/", "{}", 2, "");
    RouteProbeFinished(4, 0, "p/", true, "");
    RoutePreDownloadFileFinished(1, -4, "c", "check md5 error");
    RoutePreDownloadProbeFinished(0, 0, "p/", false, "");
    RoutePreDownloadSpeedSample(0, 1234);
    EXPECT_EQ(currentView->calls,
              (std::vector<std::string>{"file 0 a", "request 0 {} 2", "probe 0 yes"}));
    EXPECT_EQ(preView->calls, (std::vector<std::string>{"file -4 c", "probe 0 no", "speed 1234"}));

    // With both slots empty, the routed calls below must not reach any state.
    context.currentState.reset();
    context.preDownloadState.reset();
    // Nobody there: dropped.
    RouteFileFinished(4, 0, "a", "");
    RoutePreDownloadFileFinished(9, 0, "a", "");
}

}  // namespace
}  // namespace orv
