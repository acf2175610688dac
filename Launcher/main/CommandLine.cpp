/*
 * Turns argv into a CommandLine. argv[1] picks a one-shot mode by exact word and exact entry
 * count. The words set_platform and set_language instead fill overrides while the mode stays
 * Normal. Any other shape gives the default result.
 */
#include "main/CommandLine.h"

namespace orv {

namespace {

// Counts characters, not bytes, of UTF-8 text.
size_t CharCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only lead and ASCII bytes are
        // counted: "é" (two bytes) counts as one.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// An override is kept only when it is non-empty and fits its 31-character limit.
void StoreOverride(const std::string& value, std::string* target) {
    if (!value.empty() && CharCount(value) <= kMaxOverrideChars) {
        *target = value;
    }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
    CommandLine line;
    const size_t count = argv.size();
    // Every accepted shape has a word plus at least one value, so fewer than three entries is a
    // normal start.
    if (count < 3) {
        return line;
    }
    const std::string& word = argv[1];
    if (count == 5 && word == "replace") {
        line.mode = StartMode::Replace;
        line.arguments = {argv[2], argv[3], argv[4]};
    } else if (count == 3 && word == "make_version") {
        line.mode = StartMode::MakeVersion;
        line.arguments = {argv[2]};
    } else if (count == 3 && word == "make_dependence_version") {
        line.mode = StartMode::MakeDependenceVersion;
        line.arguments = {argv[2]};
    } else if (count == 3 && word == "set_platform") {
        StoreOverride(argv[2], &line.overrides.platform);
    } else if ((count == 3 || count == 4) && word == "set_language") {
        StoreOverride(argv[2], &line.overrides.language);
        if (count == 4) {
            StoreOverride(argv[3], &line.overrides.textOption);
        }
    }
    return line;
}

}  // namespace orv
