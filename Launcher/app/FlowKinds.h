#pragma once
// The two kinds of update flow: the launcher's own files and the game's.
#include <cstdint>

namespace orv {

inline constexpr int32_t kLauncherFlow = 0;
inline constexpr int32_t kGameFlow = 1;

}  // namespace orv
