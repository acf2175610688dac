/*
 * Exposes the language table to the settings window. Choices are listed by index from zero, so a
 * choice's position is the stored index.
 */
#include "app/LanguageChoice.h"

#include "config/LanguageTable.h"

namespace orv {

bool LanguageChoosable(const std::string& channel) {
    return !ChannelFixesLanguage(channel);
}

std::vector<LanguageChoice> LanguageChoices() {
    std::vector<LanguageChoice> choices;
    for (int i = 0; i < kLanguageCount; ++i) {
        choices.push_back({LanguageCodeOf(i), LanguageNameIdOf(i)});
    }
    return choices;
}

}  // namespace orv
