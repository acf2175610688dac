#pragma once
// The launcher's four font files, linked into the executable at build time (target
// `builtin_fonts`), in the order of kFontFiles: Loma regular and bold, then the CJK
// sans regular and bold collections.
#include <cstddef>
#include <string_view>

namespace orv {

inline constexpr size_t kBuiltinFontCount = 4;

// The bytes of font `index`; valid for the life of the process. Empty when `index` is
// not below kBuiltinFontCount.
std::string_view BuiltinFont(size_t index);

}  // namespace orv
