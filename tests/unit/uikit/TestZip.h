#pragma once
// Builds small zip archives for the package tests.
#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace orvtest {

// The CRC-32 of zip entries (minizip needs it up front to encrypt an entry).
inline unsigned long Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Writes a zip file at `path` with the given entries (name -> bytes, deflated), each
// encrypted with `password` when one is given.
inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& entries,
                     const char* password = nullptr) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip3_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                           Z_DEFAULT_STRATEGY, password,
                                           password ? Crc32(bytes) : 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(archive, bytes.data(),
                                       static_cast<unsigned>(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a zip archive with the given entries, built in `folder`.
inline std::string ZipImage(const std::string& folder,
                            const std::map<std::string, std::string>& entries) {
    const std::string path = folder + "/image.zip";
    if (!WriteZip(path, entries)) {
        return "";
    }
    return ReadAll(path);
}

}  // namespace orvtest
