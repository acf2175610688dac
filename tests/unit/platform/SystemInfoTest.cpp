/*
 * Checks the pure helpers behind the device id and OS strings against fixed inputs, then checks
 * the live values only for their shape, since those differ from machine to machine. The helper
 * tests pin down three things: how hardware addresses fold into 16-bit sums, how those sums join
 * the host name and CPU number into a capped id, and how kernel release and os-release text are
 * reduced. The live test ties DeviceId back to HostName and CpuIdentSum, so that a change to
 * either shows up here.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

using Address = std::vector<uint8_t>;

// Bytes are read in pairs, low byte first, and the words are summed modulo 65536; for example
// {0x01, 0x02} is the word 0x0201.
TEST(AddressSum, SumsLittleEndianWordsWrapping) {
    EXPECT_EQ(platform::AddressSum({}), 0);
    EXPECT_EQ(platform::AddressSum({0x01, 0x02}), 0x0201);
    // Odd length: the last byte counts as a low byte.
    EXPECT_EQ(platform::AddressSum({0x01, 0x02, 0x03}), 0x0204);
    // 0xFFFF + 0x0002 wraps to 0x0001.
    EXPECT_EQ(platform::AddressSum({0xFF, 0xFF, 0x02, 0x00}), 0x0001);
    // The words are 0x1A00, 0x3C2B and 0x5E4D, which sum to 0xB478 without wrapping.
    EXPECT_EQ(platform::AddressSum({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}),
              (0x1A00 + 0x3C2B + 0x5E4D) & 0xFFFF);
}

// The adapter part is appended only when the flag is true and at least one address is given, as
// the first three expectations show.
TEST(ComposeDeviceId, JoinsHostCpuAndAdapterNumber) {
    const Address small = {0x05, 0x00};  // sum 5
    const Address large = {0x00, 0x01};  // sum 256
    const Address other = {0x09, 0x09};  // sum 0x0909, ignored as the third adapter
    EXPECT_EQ(platform::ComposeDeviceId("host", 42, true, {}), "host42");
    EXPECT_EQ(platform::ComposeDeviceId("host", 42, false, {small}), "host42");
    // With one adapter its sum alone, 256, is appended.
    EXPECT_EQ(platform::ComposeDeviceId("host", 42, true, {large}), "host42256");
    // Two adapters: smaller sum * 65536 + larger sum, whatever their order.
    EXPECT_EQ(platform::ComposeDeviceId("host", 42, true, {large, small}),
              "host42" + std::to_string(5u * 65536u + 256u));
    // Only the first two adapters take part.
    EXPECT_EQ(platform::ComposeDeviceId("host", 42, true, {small, large, other}),
              "host42" + std::to_string(5u * 65536u + 256u));
    // The largest number still fits the unsigned 32-bit range.
    const Address top = {0xFF, 0xFF};
    // Both sums are 65535, and 65535 * 65536 + 65535 = 4294967295.
    EXPECT_EQ(platform::ComposeDeviceId("h", 4294967295u, true, {top, top}),
              "h42949672954294967295");
}

// The result is cut to its first 259 characters, whichever part the cut falls in.
TEST(ComposeDeviceId, CutsTo259Characters) {
    std::string host(300, 'x');
    std::string id = platform::ComposeDeviceId(host, 7, true, {{0x01}});
    EXPECT_EQ(id, std::string(259, 'x'));
    std::string shortHost(255, 'y');
    // 255 characters of host plus "12345" make 260, so the last digit is dropped.
    EXPECT_EQ(platform::ComposeDeviceId(shortHost, 12345, false, {}), shortHost + "1234");
}

// Up to three leading dot-separated numbers are kept, with missing ones filled with 0, and parsing
// stops at the first character that does not fit. Leading zeros vanish, and a non-digit start
// gives 0.0.0.
TEST(KernelVersionOf, TakesLeadingNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"5.15", "5.15.0"},
        {"5.15-rc1", "5.15.0"},
        {"4.19.282+", "4.19.282"},
        {"6.8.0.1.2", "6.8.0"},
        {"6.", "6.0.0"},
        {"", "0.0.0"},
        {"x1.2", "0.0.0"},
        {"06.01.00", "6.1.0"},
    };
    for (const auto& [release, version] : cases) {
        // Streaming the release names the failing case.
        EXPECT_EQ(platform::KernelVersionOf(release), version) << release;
    }
}

// Only the PRETTY_NAME line counts. Double quotes, single quotes and backslash escapes are
// removed, and a missing or empty value falls back to "Linux".
TEST(PrettyNameOf, UnquotesTheValue) {
    EXPECT_EQ(platform::PrettyNameOf("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                     "(bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(platform::PrettyNameOf("PRETTY_NAME='Single quoted'"), "Single quoted");
    EXPECT_EQ(platform::PrettyNameOf("PRETTY_NAME=Bare"), "Bare");
    EXPECT_EQ(platform::PrettyNameOf("PRETTY_NAME=\"Say \\\"hi\\\"\""), "Say \"hi\"");
    EXPECT_EQ(platform::PrettyNameOf("NAME=Other\n"), "Linux");
    EXPECT_EQ(platform::PrettyNameOf("PRETTY_NAME=\"\""), "Linux");
}

TEST(SystemInfo, LiveValuesAreWellFormed) {
    EXPECT_FALSE(platform::OsName().empty());
    std::string version = platform::OsVersion();
    // Exactly two dots means three numeric parts.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    std::vector<Address> addresses;
    // Addresses are checked only when they could be read, and each must be 1 to 8 bytes long.
    if (platform::HardwareAddresses(&addresses)) {
        for (const Address& a : addresses) {
            EXPECT_FALSE(a.empty());
            EXPECT_LE(a.size(), 8u);
        }
    }
    std::string id = platform::DeviceId();
    // rfind with position 0 returning 0 is a prefix test.
    EXPECT_EQ(id.rfind(platform::HostName() + std::to_string(platform::CpuIdentSum()), 0), 0u);
    EXPECT_LE(id.size(), 259u);
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_NE(platform::CpuIdentSum(), 0u);
#endif
}

}  // namespace
