#include "uikit/BuiltinSkin.h"

#include <cstdint>

// Defined by BuiltinSkin.S, which includes the zip image packed at build time.
extern "C" {
extern const char orv_builtin_skin_data[];
extern const uint64_t orv_builtin_skin_size;
}

namespace uikit {

std::string_view BuiltinSkinPackage() {
    return std::string_view(orv_builtin_skin_data, orv_builtin_skin_size);
}

}  // namespace uikit
