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

// Staging lists in the update folder.
inline constexpr const char* kBrowserRuntimeList = "cef_update.txt";
inline constexpr const char* kFontList = "font_update.txt";

// Copies every file named in the update folder's cef_update.txt from the update folder
// into the launcher folder (creating missing folders) and deletes the staged copy
// when that worked. The list is deleted afterwards even when copies failed: the next
// launcher flow stages a failed file again. Returns the names that failed.
std::vector<std::string> ApplyBrowserRuntimeUpdate(const std::string& launcherFolder,
                                                   const std::string& updateFolder);

// Copies every font named in font_update.txt from the update folder into the font
// folder, then into the launcher folder, and deletes the staged copy. The list is
// deleted only when every font reached the font folder; otherwise it stays for the
// next attempt. Returns the names that failed.
std::vector<std::string> ApplyFontUpdate(const std::string& launcherFolder,
                                         const std::string& updateFolder,
                                         const std::string& fontFolder);

// Deletes the launcher's four fonts from the font folder (missing ones are no error;
// an empty folder deletes nothing). Returns the names that could not be deleted.
std::vector<std::string> RemoveFontFiles(const std::string& fontFolder);

}  // namespace orv
