#pragma once
// The launcher's fonts at start-up and before a replacement run: the four font files
// are kept in the user's font folder and registered with the UI toolkit, which then
// draws the launcher's faces with them, and with the system (platform/UserFonts.h).
// UI thread only.
#include <array>
#include <string>
#include <string_view>

#include "uikit/FontRegistry.h"

namespace orv {

// Where the fonts go and what they are made of.
struct FontInstallation {
    std::string fontFolder;      // the user's font folder; nothing is done when empty
    std::string launcherFolder;  // receives a copy of each staged font
    std::string updateFolder;    // holds font_update.txt and the staged fonts
    std::string textOption;      // the text option of the command line; "" when not given
    // The bytes of each font in kFontFiles order, written when its file is missing.
    std::array<std::string_view, 4> sources;
};

// For each font in table order: writes it from its source when its file is missing
// (through a temporary file, so a half-written font never stays; an existing file is
// left as it is) and registers it with `registry` and the system. Stops and returns
// false at the first font that cannot be written, whose registration yields no family
// or that the system refuses. After all four: applies a staged font update, switches
// the logical faces to the families of the CJK regular and bold fonts and sets text
// anti-aliasing by the text option.
bool InstallFonts(const FontInstallation& fonts, uikit::FontRegistry& registry);

// Whether text anti-aliasing is wanted: always without a text option, else only for
// the options "text_anti_alias" and "taa".
bool TextAntiAliasWanted(const std::string& textOption);

// Removes the four fonts from `registry` (when given) and the system, then deletes
// their files from the font folder, so that a replacement run can write new ones.
// Failures are ignored; an empty font folder does nothing.
void RemoveInstalledFonts(const std::string& fontFolder, uikit::FontRegistry* registry);

}  // namespace orv
