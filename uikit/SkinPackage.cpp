#include "uikit/SkinPackage.h"

#include <unzip.h>

#include <filesystem>
#include <fstream>

#include "uikit/MemoryZipIo.h"
#include "uikit/PackagePath.h"

namespace uikit {

namespace {

// More entries than any skin holds; a directory claiming more is treated as damaged.
constexpr uint64_t kMaxEntries = 100000;
constexpr size_t kMaxEntryNameBytes = 1024;
constexpr size_t kReadChunkBytes = 64 * 1024;

unzFile Handle(void* archive) {
    return static_cast<unzFile>(archive);
}

// Reads at most maxBytes of a regular file; false when it is missing or larger.
bool ReadDiskFile(const std::string& path, std::string* out, uint64_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::string bytes;
    char chunk[kReadChunkBytes];
    while (file) {
        file.read(chunk, sizeof(chunk));
        const std::streamsize got = file.gcount();
        if (got <= 0) {
            break;
        }
        if (bytes.size() + static_cast<uint64_t>(got) > maxBytes) {
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    if (file.bad()) {
        return false;
    }
    *out = std::move(bytes);
    return true;
}

}  // namespace

SkinPackage::SkinPackage() = default;

SkinPackage::~SkinPackage() {
    Close();
}

void SkinPackage::SetDiskFolder(const std::string& folder) {
    diskFolder_ = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool SkinPackage::OpenFile(const std::string& path) {
    Close();
    archive_ = unzOpen64(path.c_str());
    if (archive_ == nullptr) {
        return false;
    }
    if (!IndexEntries()) {
        Close();
        return false;
    }
    return true;
}

bool SkinPackage::OpenMemory(std::string_view image) {
    Close();
    image_.assign(image);
    stream_ = std::make_unique<MemoryZipStream>(MemoryZipStream{image_, 0});
    zlib_filefunc64_def functions;
    FillMemoryZipFunctions(stream_.get(), &functions);
    archive_ = unzOpen2_64("memory", &functions);
    if (archive_ == nullptr || !IndexEntries()) {
        Close();
        return false;
    }
    return true;
}

void SkinPackage::Close() {
    if (archive_ != nullptr) {
        unzClose(Handle(archive_));
        archive_ = nullptr;
    }
    entries_.clear();
    stream_.reset();
    image_.clear();
    image_.shrink_to_fit();
}

// Walks the central directory once and remembers where each file below the root is, so
// that later reads find an entry by its exact (case-sensitive) name.
bool SkinPackage::IndexEntries() {
    unzFile archive = Handle(archive_);
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry > kMaxEntries) {
        return false;
    }
    if (global.number_entry == 0) {
        return true;
    }
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        unz_file_info64 info;
        char name[kMaxEntryNameBytes + 1];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            return false;
        }
        // Names too long for the buffer come back cut short; such an entry is skipped
        // rather than found under a wrong name.
        const std::string_view entry(
            name, info.size_filename <= kMaxEntryNameBytes ? info.size_filename : 0);
        if (entry.size() > kResourceRoot.size() && entry.starts_with(kResourceRoot) &&
            entry.back() != '/') {
            unz64_file_pos position;
            if (unzGetFilePos64(archive, &position) != UNZ_OK) {
                return false;
            }
            entries_.insert_or_assign(
                std::string(entry.substr(kResourceRoot.size())),
                EntryPosition{position.pos_in_zip_directory, position.num_of_file});
        }
        status = unzGoToNextFile(archive);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

bool SkinPackage::ReadEntry(const EntryPosition& position, std::string* out,
                            uint64_t maxBytes) const {
    unzFile archive = Handle(archive_);
    const unz64_file_pos filePosition{position.directoryOffset, position.fileNumber};
    if (unzGoToFilePos64(archive, &filePosition) != UNZ_OK) {
        return false;
    }
    // minizip treats every entry as encrypted once it is given a password, so the
    // (empty) password goes only with entries marked as encrypted. A minizip built
    // without decryption refuses those entries.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    const char* password = (info.flag & 1u) != 0 ? "" : nullptr;
    if (unzOpenCurrentFilePassword(archive, password) != UNZ_OK) {
        return false;
    }
    std::string bytes;
    char chunk[kReadChunkBytes];
    bool ok = true;
    for (;;) {
        const int got = unzReadCurrentFile(archive, chunk, sizeof(chunk));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        // The sizes in the archive are not trusted: the limit applies to what inflates.
        if (bytes.size() + static_cast<uint64_t>(got) > maxBytes) {
            ok = false;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    // Closing after the whole entry was read checks its CRC.
    if (unzCloseCurrentFile(archive) != UNZ_OK) {
        ok = false;
    }
    if (!ok) {
        return false;
    }
    *out = std::move(bytes);
    return true;
}

std::string SkinPackage::DiskPath(const std::string& relative) const {
    return diskFolder_ + std::string(kResourceRoot) + relative;
}

bool SkinPackage::ReadFile(const std::string& relative, std::string* out, uint64_t maxBytes) const {
    if (!IsSafePackagePath(relative)) {
        return false;
    }
    if (archive_ == nullptr) {
        return ReadDiskFile(DiskPath(relative), out, maxBytes);
    }
    const auto found = entries_.find(relative);
    return found != entries_.end() && ReadEntry(found->second, out, maxBytes);
}

bool SkinPackage::HasFile(const std::string& relative) const {
    if (!IsSafePackagePath(relative)) {
        return false;
    }
    if (archive_ == nullptr) {
        std::error_code error;
        return std::filesystem::is_regular_file(DiskPath(relative), error);
    }
    return entries_.count(relative) != 0;
}

}  // namespace uikit
