#include "telemetry/OwnAddress.h"

#include "base/TextUtil.h"

namespace orv {

namespace {

// An IPv6 address with an embedded IPv4 part is at most 45 characters; anything longer
// is not an address.
constexpr size_t kMaxAddressLength = 64;

}  // namespace

std::string EchoedAddress(int code, const std::string& body) {
    if (code < 0) {
        return std::string();
    }
    std::string address;
    for (char c : body) {
        if (IsAsciiSpace(c)) {
            continue;
        }
        if (address.size() == kMaxAddressLength) {
            return std::string();
        }
        address += c;
    }
    return address;
}

}  // namespace orv
