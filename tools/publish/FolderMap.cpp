/*
 * Hashes a build folder into a version map, and does the small file chores a publish needs:
 * writing a text file, copying a file, and asking the system to write a file out. HashFolder lists
 * the folder through ListBuildFiles and hashes the files on kHashThreads threads through
 * HashFilesInOrder. Its per-file callback fills the map and then calls the caller's callback.
 * WriteTextFile and CopyFileTo both create missing parent folders through MakeParent before
 * touching the target.
 */
#include "FolderMap.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BuildFiles.h"
#include "manifest/FileMd5.h"
#include "platform/FileSync.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Threads that hash a build folder's files; the reads of a large build are the longest
// part of a publish.
constexpr unsigned kHashThreads = 4;

// A bare file name has an empty parent and needs no folder. create_directories also succeeds
// without error when the folders already exist, so only a real failure leaves code set.
bool MakeParent(const std::string& path, std::string* error) {
    std::error_code code;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, code);
    }
    if (code) {
        *error = "cannot create the folder of " + path + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace

bool HashFolder(const std::string& folder, VersionMap* map, std::string* error,
                const FileHashed& onFile) {
    // The map is emptied before anything can fail, so a false return leaves *map empty or only
    // partly filled.
    map->clear();
    std::vector<std::string> names;
    if (!ListBuildFiles(folder, &names, error)) {
        return false;
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back((fs::path(folder) / name).string());
    }
    bool ok = true;
    HashFilesInOrder(paths, kHashThreads, [&](size_t index, const FileDigest& digest) {
        // After the first failure or refusal, later results are ignored, so *error keeps the first
        // failure.
        if (!ok) {
            return;
        }
        if (!digest.ok) {
            *error = "cannot hash " + paths[index];
            ok = false;
            return;
        }
        // The entry is keyed by the listed relative name, not the full path. onFile sees the entry
        // already stored in *map.
        VersionEntry& entry = (*map)[names[index]];
        entry.md5 = digest.md5;
        entry.size = digest.size;
        // An absent onFile accepts every file.
        ok = !onFile || onFile(names[index], entry);
    });
    return ok;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    if (!MakeParent(path, error)) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // A failed open or write sets the fail bit, which survives close, so this one check covers
    // opening, writing and closing.
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool CopyFileTo(const std::string& from, const std::string& to, std::string* error) {
    if (!MakeParent(to, error)) {
        return false;
    }
    std::error_code code;
    // The old file goes first: the Windows standard library refuses to copy over an
    // existing file even when told to overwrite it.
    fs::remove(to, code);
    // With an error_code, copy_file overwrites the code from remove and clears it on success. A
    // failed remove, such as when `to` did not exist, therefore does not count; only the copy
    // decides.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, code);
    if (code) {
        *error = "cannot copy " + from + " to " + to + ": " + code.message();
        return false;
    }
    return true;
}

// The file is opened only to get a descriptor for StartWriteback. A file that cannot be opened is
// skipped silently, since the call is only a hint.
void StartWritingOut(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        platform::StartWriteback(fileno(file));
        std::fclose(file);
    }
}

}  // namespace orv
