#include "uikit/SkinSelection.h"

#include <filesystem>

namespace uikit {

namespace {

// Copies `from` over `to`; false on any failure (never throws).
bool CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    // The old copy goes first: the Windows standard library refuses to copy over an
    // existing file even when told to overwrite it.
    std::filesystem::remove(to, error);
    error.clear();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace

SkinSource OpenSkinPackage(SkinPackage* package, const std::string& launcherFolder,
                           const std::string& updateFolder, std::string_view builtInImage) {
    package->Close();
    package->SetDiskFolder(launcherFolder);

    const std::filesystem::path external =
        std::filesystem::path(launcherFolder) / kExternalPackageName;
    const std::filesystem::path copy = std::filesystem::path(updateFolder) / kPackageCopyName;
    std::error_code error;
    if (std::filesystem::is_regular_file(external, error) && CopyReplacing(external, copy)) {
        return package->OpenFile(copy.string()) ? SkinSource::kExternal : SkinSource::kNone;
    }
    return package->OpenMemory(builtInImage) ? SkinSource::kBuiltIn : SkinSource::kNone;
}

}  // namespace uikit
