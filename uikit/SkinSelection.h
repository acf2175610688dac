#pragma once
// Which skin package the launcher runs with.
#include <string>
#include <string_view>

#include "uikit/SkinPackage.h"

namespace uikit {

inline constexpr const char* kExternalPackageName = "resources.zip";
inline constexpr const char* kPackageCopyName = "tmp_resources.zip";

enum class SkinSource {
    kExternal,  // the copy of the external package is open
    kBuiltIn,   // the built-in image is open
    kNone,      // nothing is open: files come from disk below "resources/"
};

// Selects and opens the skin package, closing the one open before. When
// "resources.zip" exists in `launcherFolder`, it is copied to "tmp_resources.zip" in
// `updateFolder` (created when missing, an older copy replaced) and the copy is opened,
// which leaves the original free to be replaced while the launcher runs; a copy that is
// no zip archive leaves nothing open. Without the file, or when the copy fails, the
// built-in image is opened. The disk folder of *package becomes `launcherFolder`.
SkinSource OpenSkinPackage(SkinPackage* package, const std::string& launcherFolder,
                           const std::string& updateFolder, std::string_view builtInImage);

}  // namespace uikit
