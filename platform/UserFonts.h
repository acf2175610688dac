#pragma once
// Making a font file in the user's font folder (Paths.h: UserFontFolder) known to the
// system, so other programs of the user (the game client among them) find its faces.
#include <string>

namespace platform {

// Registers the font file `path` under `valueName` (the font registry's value name,
// "Loma (TrueType)"). On Windows: the per-user font registry value (written only when
// it differs), the font loaded for the session, and WM_FONTCHANGE broadcast. On Linux
// the font folder is searched by fontconfig itself, so nothing is to be done. False
// when the registration could not be written.
bool RegisterUserFont(const std::string& path, const std::string& valueName);

// Undoes RegisterUserFont, so the file can be replaced or deleted. A font that was not
// registered is no error; false only when an existing registration stays.
bool UnregisterUserFont(const std::string& path, const std::string& valueName);

}  // namespace platform
