#include "patch/ApplyPatchInMemory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "patch/PatchFormat.h"
#include "patch/StdFile.h"

namespace orv {

namespace {

struct Buffer {
    std::unique_ptr<uint8_t[]> bytes;
    int64_t size = 0;
};

// Reads the whole old file into a buffer of its size + 1 bytes.
bool ReadOldFile(const std::string& path, Buffer* old) {
    StdFile file = OpenRegularFile(path, &old->size);
    if (!file) {
        return false;
    }
    old->bytes.reset(new (std::nothrow) uint8_t[size_t(old->size) + 1]);
    return old->bytes &&
           std::fread(old->bytes.get(), 1, size_t(old->size), file.get()) == size_t(old->size);
}

// The tuple loop over memory; false on any corrupt tuple or block that runs out.
bool RunTuples(ByteCursor* control, ByteCursor* diff, ByteCursor* extra, const Buffer& old,
               uint8_t* target, int64_t newSize) {
    int64_t newPos = 0;
    int64_t oldPos = 0;
    while (newPos < newSize) {
        int64_t add = 0;
        int64_t copy = 0;
        int64_t step = 0;
        if (!ReadPatchNumber(control, &add) || !ReadPatchNumber(control, &copy) ||
            !ReadPatchNumber(control, &step)) {
            return false;
        }
        if (add < 0 || copy < 0 || newPos + add > newSize) {
            return false;
        }
        if (!diff->CopyTo(target + newPos, size_t(add))) {
            return false;
        }
        int64_t from = 0;
        int64_t to = 0;
        if (OldOverlap(oldPos, add, old.size, &from, &to)) {
            AddBytes(target + newPos + (from - oldPos), old.bytes.get() + from, size_t(to - from));
        }
        if (newPos + add + copy > newSize || !extra->CopyTo(target + newPos + add, size_t(copy))) {
            return false;
        }
        oldPos += add + step;
        newPos += add + copy;
    }
    return true;
}

// Builds the new file in `target`, made for `targetSize` bytes. Prints why on failure.
bool ApplyImage(const PatchImage& image, const PatchHeader& header, const Buffer& old,
                uint8_t* target, int64_t targetSize) {
    if (header.newSize != targetSize) {
        std::printf("Corrupt param of newsize\n");
        return false;
    }
    const int64_t diffStart = int64_t(kPatchHeaderBytes) + header.controlLength;
    const int64_t extraStart = diffStart + header.diffLength;
    ByteCursor control(image.bytes.get(), image.size);
    ByteCursor diff(image.bytes.get(), image.size);
    ByteCursor extra(image.bytes.get(), image.size);
    if (int64_t(image.size) < diffStart) {
        std::printf("fseeko(%s, %lld)\n", "patchfile", static_cast<long long>(diffStart));
        return false;
    }
    if (int64_t(image.size) < extraStart) {
        std::printf("fseeko(%s, %lld)\n", "patchfile", static_cast<long long>(extraStart));
        return false;
    }
    control.Seek(kPatchHeaderBytes);
    diff.Seek(size_t(diffStart));
    extra.Seek(size_t(extraStart));
    if (!RunTuples(&control, &diff, &extra, old, target, targetSize)) {
        std::printf("Corrupt patch\n");
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, const uint8_t* bytes, int64_t size) {
    StdFile file = OpenStdFile(path, "w+b");
    if (!file) {
        std::printf("failed to write new file: %s\n", path.c_str());
        return false;
    }
    const size_t written = size > 0 ? std::fwrite(bytes, 1, size_t(size), file.get()) : 0;
    if (written == 0 && size > 0) {
        std::printf("failed to write to new file: %s\n", path.c_str());
        return false;
    }
    if (written != size_t(size)) {
        std::printf("failed to write to new file: %s, diff size(%u:%u)\n", path.c_str(),
                    unsigned(written), unsigned(size));
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        std::printf("failed to write to new file: %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath) {
    PatchImage image;
    {
        StdFile patch = OpenStdFile(patchPath, "rb");
        if (!patch || ReadPatchContainer(patch.get(), &image) != kContainerOk) {
            return -1;
        }
    }
    if (image.size < kPatchHeaderBytes) {
        std::printf("fread(%s)\n", patchPath.c_str());
        return -1;
    }
    PatchHeader header;
    if (!ReadPatchHeader(image, &header)) {
        std::printf("Corrupt patch\n");
        return -1;
    }
    Buffer old;
    if (!ReadOldFile(oldPath, &old)) {
        std::printf("old file: %s\n", oldPath.c_str());
        return -1;
    }
    std::unique_ptr<uint8_t[]> target(new (std::nothrow) uint8_t[size_t(header.newSize) + 1]);
    if (!target) {
        std::printf("Failed to allocate memory for new\n");
        return -1;
    }
    if (!ApplyImage(image, header, old, target.get(), header.newSize)) {
        std::printf("bapatch failed:\n");
        return -1;
    }
    image.bytes.reset();
    old.bytes.reset();
    return WriteNewFile(newPath, target.get(), header.newSize) ? 0 : -1;
}

}  // namespace orv
