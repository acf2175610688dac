#pragma once
// The string table of the current language: the texts of its language file and the
// overriding texts set by the presentation configuration. UI thread only.
#include <cstdint>
#include <map>
#include <string>

#include "uikit/SkinPackage.h"

namespace uikit {

inline constexpr uint64_t kMaxLanguageFileBytes = uint64_t(4) << 20;

class StringTable {
  public:
    // The language the table was set to (as given; "" until set).
    const std::string& LanguageCode() const { return code_; }
    void SetLanguageCode(const std::string& code) { code_ = code; }

    // Replaces the file's texts by those of "lang/<code>.ini" in `package`. A missing,
    // oversized or unreadable file leaves no texts (every lookup gives "") and returns
    // false. Overrides are kept.
    bool LoadLanguage(const SkinPackage& package, const std::string& code);

    // Replaces the file's texts by the definitions in `fileText`.
    void LoadText(const std::string& fileText);

    // Sets the overriding text of `id`. It shows only for ids the language file defines;
    // overrides are never removed.
    void SetOverride(const std::string& id, const std::string& text);

    // The text of `id` (exact, case-sensitive): "" when the language file lacks it;
    // otherwise the override when one is set, else the file's text. The two-character
    // escapes "\r" and "\n" become a carriage return and a line feed.
    std::string TextOf(const std::string& id) const;

    // True when the language file defines `id`.
    bool Defines(const std::string& id) const { return texts_.count(id) != 0; }
    size_t Count() const { return texts_.size(); }

  private:
    std::string code_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace uikit
