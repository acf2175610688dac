/*
 * Checks how download addresses are built. JoinUrl puts one slash between a base and a path, and
 * EscapeUrlPath percent-encodes each path segment. The DownloadEngine's address book takes its
 * gate list, track URL and fixed download list from the settings, falling back to built-in gate
 * addresses when none are given. The engine is initialized before its addresses are read, and each
 * engine here is shut down before it leaves scope.
 */
#include "transfer/Addresses.h"

#include <gtest/gtest.h>

#include "transfer/DownloadEngine.h"

namespace orv {
namespace {

// An empty base returns the path unchanged, while an empty path still gets the slash.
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

// Reserved characters, including '%' itself, become %XX. The unreserved -._~ are kept, and so is
// every slash, even a doubled or trailing one.
TEST(EscapeUrlPath, EncodesEachComponentAndKeepsSlashes) {
    struct Case {
        const char* path;
        const char* escaped;
    };
    const Case cases[] = {
        {"data/a.pak", "data/a.pak"},
        {"a b#c?.dat", "a%20b%23c%3F.dat"},
        {"dir one/50%/x+y&z=1", "dir%20one/50%25/x%2By%26z%3D1"},
        {"patch/ZEMA.exe.patch", "patch/ZEMA.exe.patch"},
        {"\xc3\xa9t\xc3\xa9/-._~", "%C3%A9t%C3%A9/-._~"},
        {"a//b/", "a//b/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeUrlPath(c.path), c.escaped) << c.path;
    }
}

// With default settings the gate list is the built-in one, whose first two entries are equal, and
// the track URL carries a token query.
TEST(EngineAddresses, GateAndDownloadListsFollowTheSettings) {
    RecordOnlyEvents events;
    {
        DownloadEngine engine(events);
        engine.Initialize(TransferSettings{});
        const AddressBook& addresses = engine.Addresses();
        EXPECT_EQ(addresses.Gate(), BuiltInGateAddresses());
        EXPECT_EQ(addresses.Gate()[0], addresses.Gate()[1]);
        EXPECT_NE(engine.TrackUrl().find("/track/json_track?token="), std::string::npos);
        // SetDownloadAddresses stores the answer's list, and SelectDownload and SelectGate switch
        // which list Current returns.
        engine.Addresses().SetDownloadAddresses({"https://answer/"});
        engine.Addresses().SelectDownload();
        EXPECT_EQ(addresses.Current(), std::vector<std::string>{"https://answer/"});
        engine.Addresses().SelectGate();
        EXPECT_EQ(addresses.Current(), BuiltInGateAddresses());
        engine.Shutdown();
    }
    TransferSettings settings;
    settings.gateURLs = {"https://gate/"};
    // Download addresses fixed in the settings win over the list that an answer supplies.
    settings.dlcURLs = {"https://fixed/"};
    settings.trackURL = "https://mine/track";
    DownloadEngine engine(events);
    engine.Initialize(settings);
    EXPECT_EQ(engine.Addresses().Gate(), std::vector<std::string>{"https://gate/"});
    EXPECT_EQ(engine.TrackUrl(), "https://mine/track");
    engine.Addresses().SetDownloadAddresses({"https://answer/"});
    engine.Addresses().SelectDownload();
    EXPECT_EQ(engine.Addresses().Current(), std::vector<std::string>{"https://fixed/"});
    engine.Shutdown();
}

}  // namespace
}  // namespace orv
