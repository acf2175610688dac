/*
 * Splits the text into lines at '\n'. Each line that splits at exactly one '=' gives an id and a
 * text, both trimmed, and these are stored in a map where a repeated id keeps its last text.
 */
#include "uikit/LanguageFile.h"

namespace uikit {

namespace {

// Spaces and ASCII control characters. Bytes of multi-byte UTF-8 sequences are all
// 0x80 or above, so trimming byte-wise never cuts a character.
bool IsTrimmed(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // This range includes tab and '\r', so the '\r' of a "\r\n" line ending is trimmed off.
    return byte <= 0x20 || byte == 0x7F;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsTrimmed(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

bool ParseLanguageLine(std::string_view line, std::string* id, std::string* text) {
    const size_t equals = line.find('=');
    // For example, "A = b = c" defines nothing, while "A = b" gives id "A" and text "b".
    if (equals == std::string_view::npos || line.find('=', equals + 1) != std::string_view::npos) {
        return false;
    }
    *id = std::string(Trim(line.substr(0, equals)));
    *text = std::string(Trim(line.substr(equals + 1)));
    return true;
}

std::map<std::string, std::string> ParseLanguageFile(std::string_view fileText) {
    std::map<std::string, std::string> texts;
    std::string id;
    std::string text;
    while (!fileText.empty()) {
        const size_t end = fileText.find('\n');
        const std::string_view line = fileText.substr(0, end);
        if (ParseLanguageLine(line, &id, &text)) {
            texts[id] = text;
        }
        // A last line without '\n' runs to the end of the text, and consuming the rest ends the
        // loop.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    }
    return texts;
}

}  // namespace uikit
