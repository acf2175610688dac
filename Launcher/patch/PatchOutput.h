#pragma once
// An applier's optional observer of the new file: it sees the new file's bytes in order,
// each run right after it was written, on the applier's thread (for example to hash the
// new file without reading it back).
#include <cstddef>
#include <cstdint>
#include <functional>

namespace orv {

using PatchOutput = std::function<void(const uint8_t* bytes, size_t length)>;

}  // namespace orv
