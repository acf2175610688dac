/*
 * Looks up, writes and parses the name-to-SHA-256 list held in a std::map. HashListText writes
 * lines in the map's byte order, and ParseHashList reads that same layout back, refusing the whole
 * text at the first bad line.
 */
#include "manifest/HashList.h"

#include "manifest/Sha256Digest.h"

namespace orv {

std::string SignedHashOf(const HashList& list, const std::string& name) {
    auto found = list.find(name);
    return found == list.end() ? std::string() : found->second;
}

std::string HashListText(const HashList& list) {
    std::string text;
    for (const auto& [name, hash] : list) {
        text += hash + "  " + name + "\n";
    }
    return text;
}

bool ParseHashList(const std::string& text, HashList* list, std::string* error) {
    list->clear();
    if (text.size() > kMaxHashListBytes) {
        *error = "hash list too long";
        return false;
    }
    if (!text.empty() && text.back() != '\n') {
        *error = "hash list does not end with a line break";
        return false;
    }
    size_t start = 0;
    size_t line = 1;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string row = text.substr(start, end - start);
        // The text is known to end with a line break, so find never returns npos here and the loop
        // stops exactly at the text's end.
        start = end + 1;
        const std::string where = "hash list line " + std::to_string(line++) + ": ";
        // A row needs 64 hex digits, two spaces and at least one name byte: 64 + 2 + 1 = 67, so an
        // empty name fails here.
        if (row.size() < 67 || row.compare(64, 2, "  ") != 0 || !IsSha256Text(row.substr(0, 64))) {
            *error = where + "not a SHA-256 and a name";
            return false;
        }
        const std::string name = row.substr(66);
        for (const unsigned char c : name) {
            if (c < 0x20 || c == 0x7F) {
                *error = where + "control character in the name";
                return false;
            }
        }
        // emplace returns false for a name already present, so a duplicate is refused rather than
        // overwriting the first hash.
        if (!list->emplace(name, row.substr(0, 64)).second) {
            *error = where + "name listed twice";
            return false;
        }
    }
    return true;
}

}  // namespace orv
