#include "selfupdate/FontInstall.h"

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "platform/UserFonts.h"
#include "selfupdate/StagedUpdates.h"

namespace orv {

namespace {

constexpr size_t kCjkRegular = 2;
constexpr size_t kCjkBold = 3;

// Writes `bytes` to a temporary file beside `path` and renames it into place; the
// temporary file is removed again when anything fails.
bool WriteFontFile(const std::string& path, std::string_view bytes) {
    if (bytes.empty()) {
        return false;
    }
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (written && closed) {
        std::filesystem::rename(temporary, path, ec);
        if (!ec) {
            return true;
        }
    }
    std::filesystem::remove(temporary, ec);
    return false;
}

// The family the logical faces use from a font's registration. The CJK collections
// hold one family per region; the launcher's faces are the simplified-Chinese ones.
std::string FaceFamily(const std::vector<std::string>& families) {
    for (const std::string& family : families) {
        if (family.size() > 3 && family.compare(family.size() - 3, 3, " SC") == 0) {
            return family;
        }
    }
    return families.front();
}

}  // namespace

bool InstallFonts(const FontInstallation& fonts, uikit::FontRegistry& registry) {
    if (fonts.fontFolder.empty()) {
        return false;
    }
    CreateDirectories(fonts.fontFolder);
    std::array<std::vector<std::string>, 4> families;
    for (size_t i = 0; i < families.size(); ++i) {
        const std::string path = JoinPath(fonts.fontFolder, kFontFiles[i]);
        if (!FileExists(path) && !WriteFontFile(path, fonts.sources[i])) {
            return false;
        }
        families[i] = registry.AddFontFile(path);
        if (families[i].empty() || !platform::RegisterUserFont(path, kFontRegistryNames[i])) {
            return false;
        }
    }

    const bool allInstalled =
        ApplyFontUpdate(fonts.launcherFolder, fonts.updateFolder, fonts.fontFolder).empty();
    // Staged fonts were the last staged files: the launcher map may now name them.
    SettleStagedMap(fonts.launcherFolder, fonts.updateFolder, allInstalled);
    registry.SetFaceNames({FaceFamily(families[kCjkRegular]), FaceFamily(families[kCjkBold])});
    registry.SetTextAntiAlias(TextAntiAliasWanted(fonts.textOption));
    return true;
}

bool TextAntiAliasWanted(const std::string& textOption) {
    return textOption.empty() || textOption == "text_anti_alias" || textOption == "taa";
}

void RemoveInstalledFonts(const std::string& fontFolder, uikit::FontRegistry* registry) {
    if (fontFolder.empty()) {
        return;
    }
    for (size_t i = 0; i < std::size(kFontFiles); ++i) {
        const std::string path = JoinPath(fontFolder, kFontFiles[i]);
        if (registry != nullptr) {
            registry->RemoveFontFile(path);
        }
        // The system keeps a registered font's file open until it is unregistered.
        platform::UnregisterUserFont(path, kFontRegistryNames[i]);
    }
    RemoveFontFiles(fontFolder);
}

}  // namespace orv
