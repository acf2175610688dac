// Which addresses may be handed to the browser.
#include <cctype>

#include "platform/OpenUrl.h"

namespace platform {

namespace {

// Only the text is lower-cased, so prefixes must be written in lower case; a text shorter than the
// prefix fails.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsBrowserUrl(const std::string& url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() <= rest || url[rest] == '/') {
        return false;
    }
    // A space, a control byte or DEL anywhere refuses the address; bytes from 0x80 up pass.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
