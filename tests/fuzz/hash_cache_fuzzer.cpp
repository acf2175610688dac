// Fuzz entry for the game folder's hash cache, a record on disk anyone can edit: the
// input is written to a file and loaded (a cache that does not load is empty); a look-up
// through it must not fail for a file that exists, and what it then holds must survive a
// save and a second load.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "manifest/HashCache.h"

namespace {

// The working folder, removed when the process exits.
struct WorkFolder {
    std::filesystem::path path;
    WorkFolder() {
        path = std::filesystem::temp_directory_path() /
               ("orv-fuzz-hash-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::ofstream(path / "a.bin", std::ios::binary) << "abc";
    }
    ~WorkFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WorkFolder folder;
    const std::string input = (folder.path / "cache.txt").string();
    const std::string again = (folder.path / "again.txt").string();
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    orv::HashCache cache(0);
    const bool loaded = cache.Load(input);
    if (!loaded && cache.Size() != 0) {
        std::abort();
    }
    std::string md5;
    if (!cache.Md5Of("a.bin", (folder.path / "a.bin").string(), &md5, nullptr) ||
        md5.size() != 32) {
        std::abort();
    }
    // Whatever the cache holds now (the input's entries and the look-up's) is written
    // and read back whole.
    // (Nothing is written when nothing changed since the load.)
    std::filesystem::remove(again);
    orv::HashCache reloaded(0);
    if (!cache.Save(again) || (std::filesystem::exists(again) &&
                               (!reloaded.Load(again) || reloaded.Size() != cache.Size()))) {
        std::abort();
    }
    return 0;
}
