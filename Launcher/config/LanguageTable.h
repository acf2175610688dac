#pragma once
// The eighteen languages and the start-up language rules.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr int kLanguageCount = 18;

// Code of a table index ("en" for an index outside 0..17).
std::string LanguageCodeOf(int index);

// Display-name text id of a table index ("" outside 0..17).
std::string LanguageNameIdOf(int index);

// Index of an exact code, or -1.
int LanguageIndexOf(const std::string& code);

// Index chosen on first start from the system locale id (0 for ids not listed).
int LanguageIndexOfLocale(uint32_t localeId);

// The distribution channel of this build and its language: every start runs in it.
inline constexpr const char* kChannel = "TW";
inline constexpr int kChannelLanguageIndex = 4;

}  // namespace orv
