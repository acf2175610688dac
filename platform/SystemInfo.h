#pragma once
// Identity and description of this machine.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Kernel release numbers "major.minor.patch" from uname (missing numbers read 0); on
// Windows major.minor.build of RtlGetVersion.
std::string OsVersion();

// PRETTY_NAME of /etc/os-release ("Linux" when absent); on Windows the registry's
// ProductName ("Windows" when absent).
std::string OsName();

// Linux only: "major.minor.patch" from the leading numbers of a kernel release such as
// "6.1.0-18-amd64"; missing numbers read 0 ("5.15" -> "5.15.0").
std::string KernelVersionOf(const std::string& release);

// Linux only: the unquoted PRETTY_NAME of an os-release text ("Linux" when absent or empty).
std::string PrettyNameOf(const std::string& osRelease);

// "model name" of the first processor in /proc/cpuinfo, on Windows the registry's
// ProcessorNameString ("" when absent).
std::string CpuName();

// Contents of /etc/machine-id, else /var/lib/dbus/machine-id, trimmed; on Windows the
// registry's MachineGuid ("" when absent).
std::string MachineId();

// gethostname, on Windows GetComputerNameW ("" on failure).
std::string HostName();

// The first IPv4 address the resolver gives for the host name, dotted; "" when there
// is none. May block on the resolver.
std::string HostAddress();

// Unsigned 32-bit sum of the eight 16-bit halves of EAX, EBX, ECX, EDX of cpuid
// leaf 0; 0 on processors without cpuid.
uint32_t CpuIdentSum();

// Hardware addresses of the network adapters in the order the system lists them
// (getifaddrs; GetAdaptersInfo on Windows),
// skipping loopback and adapters without a non-zero hardware address. False when the
// adapters cannot be listed.
bool HardwareAddresses(std::vector<std::vector<uint8_t>>* out);

// 16-bit wrapping sum of an address taken as little-endian 16-bit words; an odd last
// byte counts as a low byte.
uint16_t AddressSum(const std::vector<uint8_t>& address);

// Composes the device identifier: host name, decimal cpu sum, then (when the adapter
// list is available and not empty) the decimal adapter number: with two or more
// adapters (smaller sum of the first two * 65536) + larger sum, with one its sum.
// The result is cut to 259 characters.
std::string ComposeDeviceId(const std::string& host, uint32_t cpuSum, bool haveAdapters,
                            const std::vector<std::vector<uint8_t>>& addresses);

// The device identifier of this machine (ComposeDeviceId of the live values).
std::string DeviceId();

}  // namespace platform
