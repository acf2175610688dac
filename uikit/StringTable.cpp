/*
 * Holds the texts parsed from the current language file and, separately, the overrides. A lookup
 * first requires the id among the file's texts, then prefers an override. The escapes are expanded
 * only when a text is returned, so stored texts keep them as written.
 */
#include "uikit/StringTable.h"

#include "uikit/LanguageFile.h"

namespace uikit {

namespace {

std::string Unescape(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Any other backslash is copied unchanged, including a lone one at the very end.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
            result.push_back(text[i + 1] == 'n' ? '\n' : '\r');
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

}  // namespace

bool StringTable::LoadLanguage(const SkinPackage& package, const std::string& code) {
    std::string fileText;
    if (!package.ReadFile("lang/" + code + ".ini", &fileText, kMaxLanguageFileBytes)) {
        // After a failed load the previous language's texts are gone, so lookups return "" rather
        // than the old language.
        texts_.clear();
        return false;
    }
    LoadText(fileText);
    return true;
}

void StringTable::LoadText(const std::string& fileText) {
    texts_ = ParseLanguageFile(fileText);
}

void StringTable::SetOverride(const std::string& id, const std::string& text) {
    overrides_[id] = text;
}

std::string StringTable::TextOf(const std::string& id) const {
    const auto text = texts_.find(id);
    if (text == texts_.end()) {
        return "";
    }
    const auto override = overrides_.find(id);
    return Unescape(override != overrides_.end() ? override->second : text->second);
}

}  // namespace uikit
