#pragma once
// The ids of the update flow's states (published for other threads and front ends).
#include <cstdint>

namespace orv {

inline constexpr int kPrepareStateId = 1;
inline constexpr int kRequestRemoteStateId = 2;
inline constexpr int kCheckVersionStateId = 3;
inline constexpr int kRequestPatchStateId = 4;
inline constexpr int kDownloadFilesStateId = 5;
inline constexpr int kApplyUpdateStateId = 6;
inline constexpr int kEnterGameStateId = 7;
inline constexpr int kExceptionStateId = 8;
inline constexpr int kPreDownloadStateId = 9;

}  // namespace orv
