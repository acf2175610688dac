/*
 * Checks content addresses from a directory answer. AddressList collects one JSON string or an
 * array of strings, and each one must then pass IsWebAddress. Any failure clears the output and
 * writes an error that begins with the key.
 */
#include "config/AddressList.h"

#include <cctype>

namespace orv {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        // Only `text` is lowered, so the prefix must be given in lowercase.
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The space byte fails here; bytes above 0x7F, such as UTF-8 text, pass.
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    size_t hostStart = 0;
    if (StartsWithNoCase(text, "http://")) {
        hostStart = 7;
    } else if (StartsWithNoCase(text, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    const size_t hostEnd = text.find_first_of("/?#", hostStart);
    const size_t hostLength = (hostEnd == std::string::npos ? text.size() : hostEnd) - hostStart;
    return hostLength > 0;
}

bool AddressList(const Json::Value& member, const char* key, std::vector<std::string>* addresses,
                 std::string* error) {
    // Cleared at the start so that a failure never leaves content from earlier calls.
    addresses->clear();
    auto fail = [&](const std::string& why) {
        addresses->clear();
        if (error != nullptr) {
            *error = std::string("Malformed directory answer: ") + key + " " + why;
        }
        return false;
    };
    if (member.isString()) {
        addresses->push_back(member.asString());
    } else if (member.isArray()) {
        for (const Json::Value& element : member) {
            if (!element.isString()) {
                return fail("holds an entry that is not a text");
            }
            addresses->push_back(element.asString());
        }
    } else {
        // A null member, the value a missing key gives, gets its own message.
        return fail(member.isNull() ? "is missing" : "is neither a text nor a list");
    }
    // Reached by an empty array.
    if (addresses->empty()) {
        return fail("is empty");
    }
    for (const std::string& address : *addresses) {
        if (!IsWebAddress(address)) {
            return fail("holds an address that is not an http or https URL");
        }
    }
    return true;
}

}  // namespace orv
