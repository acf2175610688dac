#include "ShownName.h"

#include <cstdio>

#include "platform/TrayBlock.h"

namespace orv {

namespace {

// Valid UTF-8 survives the launcher's own decoding and encoding unchanged: every stray
// byte, overlong form and surrogate turns into U+FFFD on the way.
bool RoundTrips(const std::string& text) {
    return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)) == text;
}

// Length of the one valid character that starts at `at` (2 to 4 bytes), 0 when there
// is none or it is a control character (U+0080 to U+009F), which a terminal may obey.
size_t CharacterAt(const std::string& name, size_t at) {
    for (size_t length = 2; length <= 4 && at + length <= name.size(); ++length) {
        const std::string piece = name.substr(at, length);
        const std::u16string units = platform::Utf8ToUtf16(piece);
        if (units.size() <= 2 && RoundTrips(piece)) {
            return units[0] < 0xA0 ? 0 : length;
        }
    }
    return 0;
}

}  // namespace

bool IsUtf8Name(const std::string& name) {
    return RoundTrips(name);
}

std::string ShownName(const std::string& name) {
    std::string shown;
    for (size_t at = 0; at < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[at]);
        const size_t length = byte >= 0x80 ? CharacterAt(name, at) : 0;
        if (length > 0) {
            shown += name.substr(at, length);
            at += length;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
            shown += escaped;
            ++at;
        } else {
            shown += char(byte);
            ++at;
        }
    }
    return shown;
}

}  // namespace orv
