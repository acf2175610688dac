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

// Distribution channels (setting.json's "Channel"). The TW channel, the default, fixes
// the language: every start runs in it and the settings show no language chooser. The
// global channel follows the system locale on first start and lets the player choose.
inline constexpr const char* kTwChannel = "TW";
inline constexpr const char* kGlobalChannel = "Global";
inline constexpr const char* kDefaultChannel = kTwChannel;
inline constexpr int kChannelLanguageIndex = 4;

// True for the channel names above (exact spelling).
bool KnownChannel(const std::string& channel);

// True when `channel` fixes the language to kChannelLanguageIndex.
bool ChannelFixesLanguage(const std::string& channel);

}  // namespace orv
