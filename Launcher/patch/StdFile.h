#pragma once
// Owned C stdio files for the appliers: closed when the owner goes away.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace orv {

struct StdFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using StdFile = std::unique_ptr<std::FILE, StdFileCloser>;

// Opens the file with the given stdio mode, without stdio's own buffering (the
// appliers read and write in large blocks). Null on failure, with errno set.
inline StdFile OpenStdFile(const std::string& path, const char* mode) {
    StdFile file(std::fopen(path.c_str(), mode));
    if (file) {
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    }
    return file;
}

// Opens a regular file for reading and gives its size; null for anything else
// (missing, a folder, a device).
inline StdFile OpenRegularFile(const std::string& path, int64_t* size) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        return nullptr;
    }
    StdFile file = OpenStdFile(path, "rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return nullptr;
    }
    const long end = std::ftell(file.get());
    if (end < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return nullptr;
    }
    *size = end;
    return file;
}

}  // namespace orv
