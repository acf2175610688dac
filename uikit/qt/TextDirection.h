#pragma once
// Which languages are written right to left: their windows are laid out mirrored.
#include <Qt>
#include <string>

namespace uikit {

// Right to left for Arabic (the only such language of the package), else left to right.
Qt::LayoutDirection DirectionOfLanguage(const std::string& code);

}  // namespace uikit
