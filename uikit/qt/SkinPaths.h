#pragma once
// Names of layout and image files inside the skin package. A layout or image path is
// relative to the window's skin folder inside the theme ("themes/default/main");
// "../public/x.png" reaches the theme's shared folders. Nothing may leave the theme.
#include <string>
#include <string_view>

namespace uikit {

// The package name of `relative` seen from `folder` (below `theme`): '\' counts as '/',
// "." and ".." are resolved. "" when the result would leave `theme` or is not a safe
// package name.
std::string ResolveSkinPath(std::string_view theme, std::string_view folder,
                            std::string_view relative);

// `path` with "_" + `languageCode` put before the last '.' of its file name
// ("img_logo.png" -> "img_logo_en.png"); appended when the name has no '.'.
std::string LanguageVariantPath(std::string_view path, std::string_view languageCode);

}  // namespace uikit
