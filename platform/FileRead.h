#pragma once
// Bounded reading of small files that others can edit (system descriptions, entries).
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Reads at most `cap` bytes of the regular file `path` into *out (a longer file is cut
// at `cap`). Works for /proc files, whose reported size is 0. False when the file
// cannot be opened or read, or is not a regular file (a FIFO never blocks the caller).
bool ReadFileBounded(const std::string& path, std::size_t cap, std::string* out);

// Reads exactly `count` bytes from the open descriptor into *out (replacing it) and
// closes the descriptor in every case. False when the read comes short.
bool ReadOpenFile(int fd, uint64_t count, std::string* out);

}  // namespace platform
