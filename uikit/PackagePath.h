#pragma once
// Names of files inside the skin package.
#include <string_view>

namespace uikit {

// True for a name relative to the resource root that cannot leave it: not empty, not
// absolute, no backslash or NUL, and no empty, "." or ".." component.
bool IsSafePackagePath(std::string_view relative);

}  // namespace uikit
