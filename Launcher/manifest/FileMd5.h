#pragma once
// File digests: the MD5 of a file's whole content as 32 lower-case hexadecimal digits.
// Plain functions; callable on any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// Streams the file through MD5. On success *md5 holds the digest and *size (when
// given) the byte count. False when the file cannot be opened or read, or when it is
// 2 GiB or larger (sizes in version maps are 32-bit).
bool FileMd5(const std::string& path, std::string* md5, int32_t* size);

// True when the file's digest equals `expected` exactly (case-sensitive). False when
// the file cannot be opened or read. Works for files of any size.
bool FileHasMd5(const std::string& path, const std::string& expected);

// The MD5 and the SHA-256 (64 lower-case hexadecimal digits) of a file of any size, in
// one pass over its bytes. False when it cannot be opened or read.
bool FileMd5AndSha256(const std::string& path, std::string* md5, std::string* sha256);

// FileHasMd5, and when `sha256` is not empty the file's SHA-256 must equal it too
// (one pass over the bytes).
bool FileHasDigests(const std::string& path, const std::string& md5, const std::string& sha256);

// The outcome of FileMd5 for one file of a list.
struct FileDigest {
    bool ok = false;
    std::string md5;
    int32_t size = 0;
};

// How one file of a list is hashed: FileMd5 when empty. Called on the hashing threads.
using FileHasher = std::function<FileDigest(size_t index, const std::string& path)>;

// Hashes every file of `paths` (as FileMd5, or through `hasher`) on `threads` threads of
// its own and hands each outcome to `onFile` on the calling thread, in list order, as
// soon as it and every one before it are in. Returns after the last. Hashes on the
// calling thread when no thread can be started.
void HashFilesInOrder(const std::vector<std::string>& paths, unsigned threads,
                      const std::function<void(size_t index, const FileDigest& digest)>& onFile,
                      const FileHasher& hasher = {});

}  // namespace orv
