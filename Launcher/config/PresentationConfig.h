#pragma once
// The presentation configuration: titles, links, community buttons and replaced texts
// that change per release, channel and language. Read from the theme folder of the skin
// package on the UI thread.
#include <map>
#include <string>
#include <vector>

#include "uikit/SkinPackage.h"
#include "uikit/StringTable.h"

namespace orv {

// The theme folder below the package's resource root.
inline constexpr const char* kThemeFolder = "themes/default/";

// A community or help button: its two images, its tooltip and its URL-table key.
struct PresentationLink {
    std::string normalImage;
    std::string hotImage;
    std::string tooltip;
    std::string urlKey;
};

struct PresentationTables {
    std::map<std::string, std::string> titles;  // "title_main", "title_sub"
    std::map<std::string, std::string> urls;    // "Privacy", "Service", "FAQ", "Forum_<name>"
    std::vector<PresentationLink> linkButtons;  // the forum buttons, then the help button
};

// Loads "common_config_CHANNEL_<channel>.json" of the theme folder, or only when that
// cannot be read "common_config.json", for `channel` (a known channel name) and
// `languageCode` (English where the language has no entry). True when a file was read
// and parsed: *tables is then replaced and the file's overriding texts are added to
// *strings (earlier ones stay). False, with nothing changed, when no file can be read
// or the one read does not parse.
bool LoadPresentationConfig(const uikit::SkinPackage& package, const std::string& channel,
                            const std::string& languageCode, uikit::StringTable* strings,
                            PresentationTables* tables);

}  // namespace orv
