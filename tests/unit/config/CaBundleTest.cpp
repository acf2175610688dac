/*
 * ReadGateConfig takes CaBundle only when it is a string; a missing key, an array or null leaves
 * it empty. The same file in one temporary folder is rewritten for each case.
 */
#include <gtest/gtest.h>

#include "base/FileUtil.h"
#include "config/GateConfig.h"
#include "support/TempDir.h"

namespace orv {
namespace {

TEST(ReadGateConfig, CaBundleIsAnOptionalString) {
    struct Case {
        const char* text;
        const char* bundle;
    };
    const Case cases[] = {
        {R"({"CaBundle": "/etc/orv/test-ca.pem"})", "/etc/orv/test-ca.pem"},
        {R"({"GateKey": "k"})", ""},
        {R"({"CaBundle": ["a", "b"]})", ""},
        {R"({"CaBundle": null})", ""},
    };
    orvtest::TempDir temp;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(temp / "setting.json", c.text));
        GateConfig config;
        ReadGateConfig(temp / "setting.json", &config);
        EXPECT_EQ(config.CaBundle, c.bundle) << c.text;
    }
}

}  // namespace
}  // namespace orv
