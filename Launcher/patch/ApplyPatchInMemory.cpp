#include "patch/ApplyPatchInMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "patch/OldFileWindow.h"
#include "patch/PatchFormat.h"
#include "patch/StdFile.h"
#include "platform/LargeMemory.h"

namespace orv {

namespace {

// Old bytes are read through a window of this size (see OldFileWindow), not whole: the
// new file is built in the one buffer it needs.
constexpr size_t kOldWindowBytes = size_t(4) << 20;

// What RunTuples found.
enum class TupleResult { kOk, kCorrupt, kOldReadFailed };

// target[0, length) = diff bytes plus the old bytes of [oldPos, oldPos + length) that
// lie inside the old file.
bool AddOld(const uint8_t* diff, int64_t oldPos, int64_t length, OldFileWindow* old,
            int64_t oldSize, uint8_t* target) {
    int64_t from = 0;
    int64_t to = 0;
    if (!OldOverlap(oldPos, length, oldSize, &from, &to)) {
        std::memcpy(target, diff, size_t(length));
        return true;
    }
    const int64_t head = from - oldPos;
    std::memcpy(target, diff, size_t(head));
    for (int64_t at = from; at < to;) {
        const size_t part = size_t(std::min<int64_t>(to - at, int64_t(old->Capacity())));
        const uint8_t* bytes = old->Bytes(at, part);
        if (bytes == nullptr) {
            return false;
        }
        AddBytesTo(target + (at - oldPos), diff + (at - oldPos), bytes, part);
        at += int64_t(part);
    }
    std::memcpy(target + (to - oldPos), diff + (to - oldPos), size_t(oldPos + length - to));
    return true;
}

// The tuple loop over memory: kCorrupt on any corrupt tuple or block that runs out.
TupleResult RunTuples(ByteCursor* control, ByteCursor* diff, ByteCursor* extra, OldFileWindow* old,
                      int64_t oldSize, uint8_t* target, int64_t newSize) {
    int64_t newPos = 0;
    int64_t oldPos = 0;
    while (newPos < newSize) {
        int64_t add = 0;
        int64_t copy = 0;
        int64_t step = 0;
        if (!ReadPatchNumber(control, &add) || !ReadPatchNumber(control, &copy) ||
            !ReadPatchNumber(control, &step)) {
            return TupleResult::kCorrupt;
        }
        if (add < 0 || copy < 0 || newPos + add > newSize) {
            return TupleResult::kCorrupt;
        }
        const uint8_t* diffBytes = nullptr;
        if (!diff->Take(size_t(add), &diffBytes)) {
            return TupleResult::kCorrupt;
        }
        if (add > 0 && !AddOld(diffBytes, oldPos, add, old, oldSize, target + newPos)) {
            return TupleResult::kOldReadFailed;
        }
        if (newPos + add + copy > newSize || !extra->CopyTo(target + newPos + add, size_t(copy))) {
            return TupleResult::kCorrupt;
        }
        oldPos += add + step;
        newPos += add + copy;
    }
    return TupleResult::kOk;
}

// Builds the new file in `target`, made for `targetSize` bytes. Prints why on failure:
// a corrupt patch, or "old file" when reading the old file failed (kOldReadFailed).
TupleResult ApplyImage(const PatchImage& image, const PatchHeader& header,
                       const std::string& oldPath, OldFileWindow* old, int64_t oldSize,
                       uint8_t* target, int64_t targetSize) {
    if (header.newSize != targetSize) {
        std::printf("Corrupt param of newsize\n");
        return TupleResult::kCorrupt;
    }
    const int64_t diffStart = int64_t(kPatchHeaderBytes) + header.controlLength;
    const int64_t extraStart = diffStart + header.diffLength;
    ByteCursor control(image.bytes.get(), image.size);
    ByteCursor diff(image.bytes.get(), image.size);
    ByteCursor extra(image.bytes.get(), image.size);
    if (int64_t(image.size) < diffStart) {
        std::printf("fseeko(%s, %lld)\n", "patchfile", static_cast<long long>(diffStart));
        return TupleResult::kCorrupt;
    }
    if (int64_t(image.size) < extraStart) {
        std::printf("fseeko(%s, %lld)\n", "patchfile", static_cast<long long>(extraStart));
        return TupleResult::kCorrupt;
    }
    control.Seek(kPatchHeaderBytes);
    diff.Seek(size_t(diffStart));
    extra.Seek(size_t(extraStart));
    const TupleResult result = RunTuples(&control, &diff, &extra, old, oldSize, target, targetSize);
    if (result == TupleResult::kOldReadFailed) {
        std::printf("old file: %s\n", oldPath.c_str());
    } else if (result == TupleResult::kCorrupt) {
        std::printf("Corrupt patch\n");
    }
    return result;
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
    int64_t oldSize = 0;
    StdFile oldFile = OpenRegularFile(oldPath, &oldSize);
    std::unique_ptr<uint8_t[]> oldBuffer(new (std::nothrow) uint8_t[kOldWindowBytes]);
    if (!oldFile || !oldBuffer) {
        std::printf("old file: %s\n", oldPath.c_str());
        return -1;
    }
    OldFileWindow old(oldFile.get(), oldSize, oldBuffer.get(), kOldWindowBytes);
    std::unique_ptr<uint8_t[]> target(new (std::nothrow) uint8_t[size_t(header.newSize) + 1]);
    if (!target) {
        std::printf("Failed to allocate memory for new\n");
        return -1;
    }
    // The whole new file is built here once: huge pages save most of its page faults.
    platform::AdviseHugePages(target.get(), size_t(header.newSize) + 1);
    const TupleResult result =
        ApplyImage(image, header, oldPath, &old, oldSize, target.get(), header.newSize);
    if (result != TupleResult::kOk) {
        // A failed read of the old file has printed its own line.
        if (result == TupleResult::kCorrupt) {
            std::printf("bapatch failed:\n");
        }
        return -1;
    }
    image.bytes.reset();
    oldBuffer.reset();
    oldFile.reset();
    return WriteNewFile(newPath, target.get(), header.newSize) ? 0 : -1;
}

}  // namespace orv
