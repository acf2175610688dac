#pragma once
// File digests: the MD5 of a file's whole content as 32 lower-case hexadecimal digits.
// Plain functions; callable on any thread.
#include <cstdint>
#include <string>

namespace orv {

// Streams the file through MD5. On success *md5 holds the digest and *size (when
// given) the byte count. False when the file cannot be opened or read, or when it is
// 2 GiB or larger (sizes in version maps are 32-bit).
bool FileMd5(const std::string& path, std::string* md5, int32_t* size);

// True when the file's digest equals `expected` exactly (case-sensitive). False when
// the file cannot be opened or read. Works for files of any size.
bool FileHasMd5(const std::string& path, const std::string& expected);

}  // namespace orv
