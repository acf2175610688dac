#pragma once
// What the settings window's language chooser offers, for the UI: whether the channel
// lets the player choose, and the languages in table order (an entry's position is the
// stored language index).
#include <string>
#include <vector>

namespace orv {

struct LanguageChoice {
    std::string code;    // "en", "zh_TW", ...
    std::string nameId;  // its display-name text id
};

// False in a channel that fixes the language.
bool LanguageChoosable(const std::string& channel);

std::vector<LanguageChoice> LanguageChoices();

}  // namespace orv
