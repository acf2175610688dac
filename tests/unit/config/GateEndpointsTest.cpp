// The optional endpoint keys of setting.json.
#include <gtest/gtest.h>

#include "base/FileUtil.h"
#include "config/GateConfig.h"
#include "support/TempDir.h"

namespace orv {
namespace {

TEST(ReadGateConfig, OptionalEndpointKeys) {
    orvtest::TempDir dir;
    // Each endpoint key given as a string is copied verbatim, query string included.
    ASSERT_TRUE(WriteWholeFile(dir / "set.json", R"({"AttributionURL": "http://127.0.0.1:9/adjust",
        "IpEchoURL": "http://127.0.0.1:9/ip", "TrackURL": "http://127.0.0.1:9/t?token=x"})"));
    GateConfig read;
    ReadGateConfig(dir / "set.json", &read);
    EXPECT_EQ(read.AttributionURL, "http://127.0.0.1:9/adjust");
    EXPECT_EQ(read.IpEchoURL, "http://127.0.0.1:9/ip");
    EXPECT_EQ(read.TrackURL, "http://127.0.0.1:9/t?token=x");

    // An AttributionURL given as an array is not taken and an absent IpEchoURL stays empty, while
    // GateKey from the same file is still read, so one badly typed key does not spoil the rest.
    ASSERT_TRUE(WriteWholeFile(dir / "none.json", R"({"AttributionURL": ["a"], "GateKey": "k"})"));
    GateConfig absent;
    ReadGateConfig(dir / "none.json", &absent);
    EXPECT_EQ(absent.AttributionURL, "");
    EXPECT_EQ(absent.IpEchoURL, "");
    EXPECT_EQ(absent.GateKey, "k");
}

}  // namespace
}  // namespace orv
