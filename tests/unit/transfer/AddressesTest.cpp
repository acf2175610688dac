#include "transfer/Addresses.h"

#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "transfer/DownloadEngine.h"

namespace orv {
namespace {

TEST(JoinUrl, JoinsWithExactlyOneSlash) {
    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    const Case cases[] = {
        {"", "a/b.txt", "a/b.txt"},
        {"https://cdn/", "a.txt", "https://cdn/a.txt"},
        {"https://cdn", "a.txt", "https://cdn/a.txt"},
        {"version_map.txt", "", "version_map.txt/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinUrl(c.base, c.path), c.joined) << c.base << " + " << c.path;
    }
}

TEST(EngineAddresses, GateAndDownloadListsFollowTheConfiguration) {
    AppContext& context = AppContext::Instance();
    context.gate = GateConfig{};
    {
        DownloadEngine engine;
        engine.Initialize();
        EXPECT_EQ(engine.GateAddresses(), BuiltInGateAddresses());
        EXPECT_EQ(engine.GateAddresses()[0], engine.GateAddresses()[1]);
        EXPECT_NE(engine.TrackUrl().find("/track/json_track?token="), std::string::npos);
        engine.SetDownloadAddresses({"https://answer/"});
        engine.SelectDownloadAddresses();
        EXPECT_EQ(engine.CurrentAddresses(), std::vector<std::string>{"https://answer/"});
        engine.SelectGateAddresses();
        EXPECT_EQ(engine.CurrentAddresses(), BuiltInGateAddresses());
        engine.Shutdown();
    }
    context.gate.GateURLs = {"https://gate/"};
    context.gate.DlcURLs = {"https://fixed/"};
    context.gate.TrackURL = "https://mine/track";
    DownloadEngine engine;
    engine.Initialize();
    EXPECT_EQ(engine.GateAddresses(), std::vector<std::string>{"https://gate/"});
    EXPECT_EQ(engine.TrackUrl(), "https://mine/track");
    engine.SetDownloadAddresses({"https://answer/"});
    engine.SelectDownloadAddresses();
    EXPECT_EQ(engine.CurrentAddresses(), std::vector<std::string>{"https://fixed/"});
    engine.Shutdown();
    context.gate = GateConfig{};
}

}  // namespace
}  // namespace orv
