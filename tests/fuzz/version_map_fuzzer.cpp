// Fuzz entry for the version-map parser: any text parses or is refused without reading
// past it; a refused text leaves the map empty, and a parsed map written in the listed
// form reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "manifest/VersionMap.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

// The writer may escape other bytes differently; the round trip is checked on plain text.
bool PlainAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    orv::VersionMap map;
    std::string error;
    if (!orv::ParseMapText(text, &map, &error)) {
        return map.empty() ? 0 : (std::abort(), 0);
    }
    for (const auto& [name, entry] : map) {
        if (!PlainAscii(name) || !PlainAscii(entry.md5)) {
            return 0;
        }
    }
    orv::VersionMap again;
    if (!orv::ParseMapText(orv::ListedMapText(map, "1_0_0"), &again, &error) ||
        again.size() != map.size()) {
        std::abort();
    }
    for (const auto& [name, entry] : map) {
        const auto found = again.find(name);
        if (found == again.end() || found->second.md5 != entry.md5 ||
            found->second.size != entry.size) {
            std::abort();
        }
    }
    return 0;
}
