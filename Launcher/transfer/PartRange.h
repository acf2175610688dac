#pragma once
// One byte range of a file being downloaded: the part's number, the next offset to
// fetch and the last offset (inclusive). The part is complete when begin > end.
#include <cstdint>

namespace orv {

struct PartRange {
    int32_t index = 0;
    int32_t begin = 0;
    int32_t end = -1;
};

// Size of the parts a file is split into.
inline constexpr int32_t kPartSize = 33554432;

}  // namespace orv
