#include "base/FileUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>

#include <json/json.h>

#include "base/PathUtil.h"
#include "platform/FileSync.h"

namespace fs = std::filesystem;

namespace orv {

namespace {

// A string list is a small file of names; anything larger is not one of ours.
constexpr uint64_t kMaxStringListBytes = uint64_t(64) << 20;
constexpr size_t kReadChunk = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Names of the entries of `folder`, sorted, with their own type (links are not
// followed). False when the folder cannot be listed to the end.
bool ListEntries(const fs::path& folder, std::vector<std::pair<std::string, fs::file_type>>* out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        const fs::file_status status = it->symlink_status(typeEc);
        out->emplace_back(Utf8Text(it->path().filename()),
                          typeEc ? fs::file_type::unknown : status.type());
    }
    if (ec) {
        return false;
    }
    std::sort(out->begin(), out->end());
    return true;
}

// Appends the regular files below `folder` (named `prefix` + relative path). False
// when `folder` itself cannot be listed; sub-folders that cannot be listed are skipped.
bool ListFilesBelow(const fs::path& folder, const std::string& prefix,
                    const std::vector<std::string>& excluded, std::vector<std::string>* out) {
    std::vector<std::pair<std::string, fs::file_type>> entries;
    if (!ListEntries(folder, &entries)) {
        return false;
    }
    for (const auto& [name, type] : entries) {
        if (type == fs::file_type::regular) {
            out->push_back(prefix + name);
        } else if (type == fs::file_type::directory &&
                   std::find(excluded.begin(), excluded.end(), name) == excluded.end()) {
            ListFilesBelow(folder / Utf8Path(name), prefix + name + "/", excluded, out);
        }
    }
    return true;
}

// Removes the contents of a real folder, then the folder. Links are unlinked, never
// entered. False when something stayed.
bool DeleteTree(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return false;
    }
    std::vector<std::pair<fs::path, bool>> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        const bool isFolder = it->symlink_status(typeEc).type() == fs::file_type::directory;
        entries.emplace_back(it->path(), isFolder && !typeEc);
    }
    if (ec) {
        return false;
    }
    for (const auto& [path, isFolder] : entries) {
        if (isFolder) {
            DeleteTree(path);
        } else {
            std::error_code removeEc;
            fs::remove(path, removeEc);
        }
    }
    // Fails, and leaves the folder, when an entry above could not be removed.
    fs::remove(folder, ec);
    return !ec;
}

}  // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(Utf8Path(path), ec)) {
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "rb"));
    return file != nullptr;
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(Utf8Path(path), ec);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    const std::string normal = NormalizePath(path, true);
    std::error_code ec;
    for (size_t pos = normal.find('/'); pos != std::string::npos; pos = normal.find('/', pos + 1)) {
        const std::string prefix = normal.substr(0, pos + 1);
        if (prefix == "./" || prefix == "/") {
            continue;
        }
        fs::create_directory(Utf8Path(prefix), ec);
    }
    // The last prefix was the whole path; creation failures are not reported.
    return true;
}

bool DeleteDirectoryTree(const std::string& path) {
    // Without trailing separators, so that a link named "link/" is not resolved.
    const std::string normal = NormalizePath(path, false);
    if (normal.empty()) {
        return false;
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(Utf8Path(normal), ec);
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    if (ec) {
        return false;
    }
    if (status.type() == fs::file_type::symlink) {
        // The link itself is the entry to delete; its target is not ours.
        return fs::remove(Utf8Path(normal), ec) && !ec;
    }
    if (status.type() != fs::file_type::directory) {
        return false;
    }
    return DeleteTree(Utf8Path(normal));
}

int ListFiles(const std::string& folder, std::vector<std::string>* out,
              const std::vector<std::string>& excluded) {
    if (out == nullptr || folder.empty()) {
        return -1;
    }
    const std::string prefix = NormalizePath(folder, true);
    if (!ListFilesBelow(Utf8Path(prefix), prefix, excluded, out)) {
        return -1;
    }
    return static_cast<int>(out->size());
}

int ListSubFolders(const std::string& folder, std::vector<std::string>* out) {
    if (out == nullptr) {
        return -1;
    }
    out->clear();
    std::vector<std::pair<std::string, fs::file_type>> entries;
    if (folder.empty() || !ListEntries(Utf8Path(folder), &entries)) {
        return -1;
    }
    for (const auto& [name, type] : entries) {
        if (type == fs::file_type::directory) {
            out->push_back(name);
        }
    }
    return static_cast<int>(out->size());
}

bool ReadWholeFile(const std::string& path, std::string* out, uint64_t maxBytes) {
    std::error_code ec;
    // Only regular files: a FIFO or device named here would block or never end.
    if (out == nullptr || path.empty() || !fs::is_regular_file(Utf8Path(path), ec)) {
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    try {
        std::string bytes;
        // The size is a hint only: the file may grow or shrink while it is read.
        const uint64_t hint = fs::file_size(Utf8Path(path), ec);
        if (!ec) {
            bytes.reserve(static_cast<size_t>(std::min(hint, maxBytes)));
        }
        char chunk[kReadChunk];
        while (true) {
            const size_t got = std::fread(chunk, 1, sizeof(chunk), file.get());
            if (got > maxBytes - bytes.size()) {
                return false;
            }
            bytes.append(chunk, got);
            if (got < sizeof(chunk)) {
                break;
            }
        }
        if (std::ferror(file.get())) {
            return false;
        }
        out->swap(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes the buffer, so its result is part of the write's result.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool SyncFileToDisk(const std::string& path) {
    return platform::SyncFile(path);
}

bool WriteRecordFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) {
        return false;
    }
    const std::string temporary = path + ".tmp";
    std::error_code ec;
    if (!WriteWholeFile(temporary, bytes) || !SyncFileToDisk(temporary)) {
        fs::remove(Utf8Path(temporary), ec);
        return false;
    }
    if (!platform::RenameDurably(temporary, path)) {
        fs::remove(Utf8Path(temporary), ec);
        return false;
    }
    return true;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    std::error_code ec;
    const fs::file_status old = fs::status(Utf8Path(to), ec);
    const fs::perms mode =
        fs::is_regular_file(old) ? old.permissions() : fs::status(Utf8Path(from), ec).permissions();
    const std::string temporary = to + ".part";
    // A temporary left by an interrupted copy goes first: the Windows standard library
    // refuses to copy over an existing file even when told to overwrite it.
    fs::remove(Utf8Path(temporary), ec);
    if (!fs::copy_file(Utf8Path(from), Utf8Path(temporary), fs::copy_options::overwrite_existing,
                       ec)) {
        fs::remove(Utf8Path(temporary), ec);
        return false;
    }
    fs::permissions(Utf8Path(temporary), mode, ec);
    // The data is on the disk before its name replaces the old file.
    if (!SyncFileToDisk(temporary)) {
        fs::remove(Utf8Path(temporary), ec);
        return false;
    }
    if (!platform::RenameDurably(temporary, to)) {
        fs::remove(Utf8Path(temporary), ec);
        return false;
    }
    return true;
}

bool TakeModeOf(const std::string& to, const std::string& from) {
    std::error_code ec;
    const fs::file_status old = fs::status(Utf8Path(to), ec);
    if (fs::is_regular_file(old)) {
        fs::permissions(Utf8Path(from), old.permissions(), ec);
        return !ec;
    }
    return true;
}

bool MoveFileReplacing(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!TakeModeOf(to, from)) {
        return false;
    }
    // The data is on the disk before its name replaces the old file.
    if (!SyncFileToDisk(from)) {
        return false;
    }
    if (platform::RenameDurably(from, to)) {
        return true;
    }
    if (!CopyFileReplacing(from, to)) {
        return false;
    }
    fs::remove(Utf8Path(from), ec);
    return true;
}

void CreateParentDirectories(const std::string& path) {
    std::string folder;
    std::string name;
    if (SplitPath(path, &folder, &name)) {
        CreateDirectories(folder);
    }
}

bool WriteStringList(const std::string& path, const std::vector<std::string>& list) {
    Json::Value root(Json::arrayValue);
    for (const std::string& item : list) {
        root.append(Json::Value(item));
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "\t";
    return WriteRecordFile(path, Json::writeString(builder, root));
}

bool ReadStringList(const std::string& path, std::vector<std::string>* out) {
    std::string text;
    if (out == nullptr || !ReadWholeFile(path, &text, kMaxStringListBytes)) {
        return false;
    }
    Json::Value root;
    std::vector<std::string> items;
    try {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) ||
            !root.isArray()) {
            return false;
        }
        for (const Json::Value& item : root) {
            // asString() throws on arrays and objects: such a list is not one of ours.
            if (item.isArray() || item.isObject()) {
                return false;
            }
            items.push_back(item.asString());
        }
    } catch (const std::exception&) {
        return false;
    }
    out->insert(out->end(), items.begin(), items.end());
    return true;
}

}  // namespace orv
