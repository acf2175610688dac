// Fuzz entry for the patch container reader and both appliers, applied to a fixed old
// file. The first input byte picks the form of the rest: odd, a patch image that is put
// in a container here (so mutations reach the image rather than break the zlib stream);
// even, a whole patch file. Nothing may read past the image or the old file, and both
// appliers must agree: both fail, or both write the same new file.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"
#include "patch/PatchContainer.h"
#include "patch/PatchFormat.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;
// Larger new files are skipped: the in-memory applier allocates N bytes.
constexpr int64_t kMaxNewSize = int64_t(1) << 20;
constexpr size_t kOldSize = 3000;

// The working folder, removed when the process exits.
struct Files {
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string old;
    std::string patch;
    std::string out1;
    std::string out2;
};

// The working folder and the old file, made once per process.
const Files& WorkFiles() {
    static const Files files = [] {
        // The temporary folder honours TMPDIR, so a campaign can keep its files in memory.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orv-patch-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) {
            std::abort();
        }
        Files f{made, std::string(made) + "/old", std::string(made) + "/patch",
                std::string(made) + "/new1", std::string(made) + "/new2"};
        std::string old(kOldSize, '\0');
        for (size_t i = 0; i < old.size(); ++i) {
            old[i] = char((i * 7 + i / 13) & 0xFF);
        }
        std::ofstream(f.old, std::ios::binary) << old;
        return f;
    }();
    return files;
}

// The container around an image: U, K, the zlib stream.
std::string Container(const uint8_t* image, size_t size) {
    uLongf packedSize = compressBound(uLong(size));
    std::string packed(8 + packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[8]), &packedSize, image, uLong(size), 1);
    packed.resize(8 + packedSize);
    for (int i = 0; i < 4; ++i) {
        packed[i] = char((size >> (8 * i)) & 0xFF);
        packed[4 + i] = char((packedSize >> (8 * i)) & 0xFF);
    }
    return packed;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    if (size == 0) {
        return 0;
    }
    const std::string patchBytes =
        (data[0] & 1) ? Container(data + 1, size - 1)
                      : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const Files& files = WorkFiles();
    std::ofstream(files.patch, std::ios::binary | std::ios::trunc) << patchBytes;

    orv::PatchImage image;
    std::FILE* patch = std::fopen(files.patch.c_str(), "rb");
    const int read = orv::ReadPatchContainer(patch, &image);
    std::fclose(patch);
    orv::PatchHeader header;
    if (read != orv::kContainerOk ||
        !orv::ReadPatchHeader(image.bytes.get(), image.size, &header) ||
        header.newSize > kMaxNewSize) {
        return 0;
    }
    image.bytes.reset();

    int error = 0;
    const bool streamed = orv::ApplyPatch(files.old, files.out1, files.patch, &error) == 0;
    const bool inMemory = orv::ApplyPatchInMemory(files.old, files.out2, files.patch) == 0;
    if (streamed != inMemory || (streamed && ReadAll(files.out1) != ReadAll(files.out2))) {
        std::abort();
    }
    return 0;
}
