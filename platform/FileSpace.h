#pragma once
// Reserving a file's disk blocks before it is written.
#include <cstdint>
#include <string>

namespace platform {

// Allocates disk blocks for the first `bytes` of the file at `path` (created when
// missing), so later writes in any order neither fragment it nor run out of room
// halfway. The file's size is left as it is: a cut download never looks complete.
// False when nothing was reserved; *noSpace then says whether the volume (or quota)
// lacks the room, as against a file system that cannot reserve, which callers ignore.
bool ReserveFileSpace(const std::string& path, int64_t bytes, bool* noSpace);

}  // namespace platform
