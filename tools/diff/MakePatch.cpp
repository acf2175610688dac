/*
 * Builds a binary patch from an old and a new file. MakePatch sorts the old bytes into a
 * SuffixIndex, lets ScanDiff turn the matches into control tuples, and passes the tuples with both
 * inputs to WritePatch. MakePatchFile first reads both files whole into memory and writes the
 * patch to a newly created file. Each failure returns false with a message in *error.
 */
#include "MakePatch.h"

#include <memory>
#include <new>
#include <vector>

#include "DiffScan.h"
#include "PatchWriter.h"
#include "SuffixIndex.h"
#include "patch/StdFile.h"

namespace orv {

namespace {

// Owns a whole file held in memory; size is its byte count, and the buffer is one byte longer.
struct FileBytes {
    std::unique_ptr<uint8_t[]> bytes;
    int64_t size = 0;
};

bool ReadWholeFile(const std::string& path, FileBytes* file, std::string* error) {
    StdFile in = OpenRegularFile(path, &file->size);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    // The size is checked before allocating, so a file that is too large fails without any attempt
    // to allocate it.
    if (file->size > SuffixIndex::kMaxTextBytes) {
        *error = path + " is 2 GiB or larger";
        return false;
    }
    file->bytes.reset(new (std::nothrow) uint8_t[size_t(file->size) + 1]);
    // With nothrow, a failed allocation comes back as null instead of throwing and is reported as
    // an error.
    if (!file->bytes) {
        *error = "out of memory reading " + path;
        return false;
    }
    // A short read, such as a file that shrank after its size was taken, fails the whole read.
    if (std::fread(file->bytes.get(), 1, size_t(file->size), in.get()) != size_t(file->size)) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

bool MakePatch(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
               std::FILE* out, std::string* error) {
    // Only the new size is checked here; a too-large old file makes index.Build fail instead.
    if (newSize < 0 || newSize > SuffixIndex::kMaxTextBytes) {
        *error = "the new file is 2 GiB or larger";
        return false;
    }
    std::vector<DiffTuple> tuples;
    {
        SuffixIndex index;
        if (!index.Build(oldBytes, oldSize)) {
            *error = "cannot sort the old file (too large or out of memory)";
            return false;
        }
        ScanDiff(oldBytes, oldSize, newBytes, newSize, index, &tuples);
    }
    return WritePatch(oldBytes, oldSize, newBytes, newSize, tuples, out, error);
}

bool MakePatchFile(const std::string& oldPath, const std::string& newPath,
                   const std::string& patchPath, std::string* error) {
    FileBytes oldFile;
    FileBytes newFile;
    // If either read fails, nothing is created at patchPath.
    if (!ReadWholeFile(oldPath, &oldFile, error) || !ReadWholeFile(newPath, &newFile, error)) {
        return false;
    }
    StdFile out(std::fopen(patchPath.c_str(), "wb"));
    if (!out) {
        *error = "cannot create " + patchPath;
        return false;
    }
    if (!MakePatch(oldFile.bytes.get(), oldFile.size, newFile.bytes.get(), newFile.size, out.get(),
                   error)) {
        return false;
    }
    // Closing with fclose directly reports a failure to flush the buffered bytes, and release
    // keeps StdFile from closing the file a second time.
    if (std::fclose(out.release()) != 0) {
        *error = "cannot write " + patchPath;
        return false;
    }
    return true;
}

}  // namespace orv
