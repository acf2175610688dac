#include "FolderMap.h"

#include <filesystem>
#include <fstream>

#include "manifest/FileMd5.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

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

bool ListFolder(const std::string& folder, std::vector<std::string>* names, std::string* error) {
    names->clear();
    std::error_code code;
    fs::recursive_directory_iterator it(folder, code);
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file(code)) {
            names->push_back(it->path().lexically_relative(folder).generic_string());
        }
    }
    if (code) {
        *error = "cannot list " + folder + ": " + code.message();
        return false;
    }
    return true;
}

bool HashFolder(const std::string& folder, VersionMap* map, std::string* error) {
    map->clear();
    std::vector<std::string> names;
    if (!ListFolder(folder, &names, error)) {
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = (fs::path(folder) / name).string();
        VersionEntry entry;
        if (!FileMd5(path, &entry.md5, &entry.size)) {
            *error = "cannot hash " + path;
            return false;
        }
        (*map)[name] = entry;
    }
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    if (!MakeParent(path, error)) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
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
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, code);
    if (code) {
        *error = "cannot copy " + from + " to " + to + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace orv
