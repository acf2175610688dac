/*
 * Hands out the font files linked into the executable as string views: each start symbol is paired
 * with its entry in the linked size table, so the bytes need no terminator and may hold zeros.
 */
#include "selfupdate/BuiltinFonts.h"

#include <cstdint>

// Defined by BuiltinFonts.S, which includes the four font files.
extern "C" {
extern const char orv_builtin_font_0[];
extern const char orv_builtin_font_1[];
extern const char orv_builtin_font_2[];
extern const char orv_builtin_font_3[];
extern const uint64_t orv_builtin_font_sizes[4];
}

namespace orv {

std::string_view BuiltinFont(size_t index) {
    static const char* const starts[kBuiltinFontCount] = {orv_builtin_font_0, orv_builtin_font_1,
                                                          orv_builtin_font_2, orv_builtin_font_3};
    // Checked before either table is read.
    if (index >= kBuiltinFontCount) {
        return {};
    }
    return std::string_view(starts[index], orv_builtin_font_sizes[index]);
}

}  // namespace orv
