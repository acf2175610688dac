#pragma once
// Browser-runtime and font files that the launcher flow staged in the update folder,
// applied while no launcher runs. Names come from the staging lists, which the
// launcher wrote from the content network: each is checked before it is used, and
// nothing is written outside the launcher folder or the font folder.
#include <string>
#include <vector>

namespace orv {

// The launcher's four font files, in table order.
inline constexpr const char* kFontFiles[4] = {
    "LomaN.ttf", "LomaB.ttf", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf"};
// The names the fonts are registered under with the system, in the same order.
inline constexpr const char* kFontRegistryNames[4] = {"Loma (TrueType)", "Loma Bold (TrueType)",
                                                      "思源黑体 CN Regular (TrueType)",
                                                      "思源黑体 CN Bold (TrueType)"};

// Staging lists in the update folder.
inline constexpr const char* kBrowserRuntimeList = "cef_update.txt";
inline constexpr const char* kFontList = "font_update.txt";
// The launcher map to install once every staged file is installed (update folder); until
// then the installed map keeps the old entries of the staged names.
inline constexpr const char* kStagedLauncherMap = "staged_launcher_version_map.txt";

// Copies every file named in the update folder's cef_update.txt from the update folder
// into the launcher folder (creating missing folders) and deletes the staged copy
// when that worked. The list is then rewritten with the names that failed (unsafe names
// dropped), or deleted when none did: a failed file is installed by a later run, and
// one missing from the update folder is staged again by the next launcher flow, as the
// installed map does not claim it before. Returns the names that failed.
std::vector<std::string> ApplyBrowserRuntimeUpdate(const std::string& launcherFolder,
                                                   const std::string& updateFolder);

// Copies every font named in font_update.txt from the update folder into the font
// folder, then into the launcher folder, and deletes the staged copy. The list is kept
// for the fonts that failed as for the browser runtime. Returns the names that failed.
std::vector<std::string> ApplyFontUpdate(const std::string& launcherFolder,
                                         const std::string& updateFolder,
                                         const std::string& fontFolder);

// Ends a replacement run: when no staging list is left, the staged launcher map replaces
// the installed one if `allInstalled` (nothing failed in this run), and is deleted
// either way; while a list is left it stays for the next run. True when it was installed.
bool SettleStagedMap(const std::string& launcherFolder, const std::string& updateFolder,
                     bool allInstalled);

// Deletes the launcher's four fonts from the font folder (missing ones are no error;
// an empty folder deletes nothing). Returns the names that could not be deleted.
std::vector<std::string> RemoveFontFiles(const std::string& fontFolder);

}  // namespace orv
