// The device identifier and the parts of it that every system computes alike.
#include <algorithm>

#include "platform/SystemInfo.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {
namespace {

constexpr std::size_t kDeviceIdMax = 259;

#if defined(__x86_64__) || defined(__i386__)
// Adds the low and high 16-bit halves, so each register contributes at most 0x1FFFE.
uint32_t HalvesSum(uint32_t value) {
    return (value & 0xFFFFu) + (value >> 16);
}
#endif

}  // namespace

// Sums the halves of the four registers of CPUID leaf 0; returns 0 when that leaf is unavailable
// or on other processors.
uint32_t CpuIdentSum() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) {
        return 0;
    }
    return HalvesSum(eax) + HalvesSum(ebx) + HalvesSum(ecx) + HalvesSum(edx);
#else
    return 0;
#endif
}

// Adds the address as little-endian 16-bit words, a lone last byte counting as a low byte, and
// keeps 16 bits: {0x01, 0x02, 0x03} gives 0x0201 + 0x03 = 0x0204.
uint16_t AddressSum(const std::vector<uint8_t>& address) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < address.size(); i += 2) {
        uint32_t word = address[i];
        if (i + 1 < address.size()) {
            word |= static_cast<uint32_t>(address[i + 1]) << 8;
        }
        sum += word;
    }
    return static_cast<uint16_t>(sum & 0xFFFFu);
}

std::string ComposeDeviceId(const std::string& host, uint32_t cpuSum, bool haveAdapters,
                            const std::vector<std::vector<uint8_t>>& addresses) {
    std::string id = host + std::to_string(cpuSum);
    if (haveAdapters && addresses.size() >= 2) {
        uint32_t first = AddressSum(addresses[0]);
        uint32_t second = AddressSum(addresses[1]);
        // Putting the smaller sum in the high half makes the result independent of adapter order:
        // sums 5 and 3 give 3 * 65536 + 5 = 196613. Both sums fit in 16 bits, so this never
        // overflows 32 bits. Adapters past the second are ignored.
        id += std::to_string(std::min(first, second) * 65536u + std::max(first, second));
    } else if (haveAdapters && addresses.size() == 1) {
        id += std::to_string(AddressSum(addresses[0]));
    }
    if (id.size() > kDeviceIdMax) {
        id.resize(kDeviceIdMax);
    }
    return id;
}

std::string DeviceId() {
    std::vector<std::vector<uint8_t>> addresses;
    bool haveAdapters = HardwareAddresses(&addresses);
    return ComposeDeviceId(HostName(), CpuIdentSum(), haveAdapters, addresses);
}

}  // namespace platform
