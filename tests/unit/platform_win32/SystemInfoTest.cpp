// The machine's identity and description from the Windows sources (registry values,
// RtlGetVersion, the adapters, the user's locale) have the shapes the reports expect.
#include <gtest/gtest.h>

#include <regex>

#include "platform/Locale.h"
#include "platform/SystemInfo.h"

namespace {

TEST(SystemInfoWin32, IdentityValuesAreReadAndComposed) {
    EXPECT_TRUE(std::regex_match(platform::OsVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
        << platform::OsVersion();
    EXPECT_NE(platform::OsVersion(), "0.0.0");
    EXPECT_NE(platform::OsName().find("Windows"), std::string::npos) << platform::OsName();
    EXPECT_FALSE(platform::CpuName().empty());
    // MachineGuid is read from the 64-bit view of the registry, where Windows keeps it.
    EXPECT_TRUE(std::regex_match(platform::MachineId(),
                                 std::regex("[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}")))
        << platform::MachineId();
    const std::string host = platform::HostName();
    ASSERT_FALSE(host.empty());

    std::vector<std::vector<uint8_t>> addresses;
    ASSERT_TRUE(platform::HardwareAddresses(&addresses));
    for (const std::vector<uint8_t>& address : addresses) {
        EXPECT_FALSE(address.empty());
    }
    EXPECT_EQ(platform::DeviceId(),
              platform::ComposeDeviceId(host, platform::CpuIdentSum(), true, addresses));
    EXPECT_EQ(platform::DeviceId().rfind(host + std::to_string(platform::CpuIdentSum()), 0), 0u);

    EXPECT_NE(platform::UserLocaleId(), 0u);
    EXPECT_TRUE(std::regex_match(platform::UserCountry(), std::regex("[A-Z0-9]{1,3}")))
        << platform::UserCountry();
}

}  // namespace
