#pragma once
// The skin package linked into the executable at build time (target `builtin_skin`).
#include <string_view>

namespace uikit {

// The bytes of the built-in zip image; valid for the life of the process.
std::string_view BuiltinSkinPackage();

}  // namespace uikit
