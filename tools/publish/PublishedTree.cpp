#include "PublishedTree.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "FolderMap.h"
#include "platform/FileSync.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProducts[] = {"game", "launcher", "predownload", "gate"};
constexpr const char* kPartialSuffix = ".partial";
constexpr const char* kNewLink = "link.new";  // a product link before it is renamed into OUT

// Where OUT's link of `product` points, relative to OUT.
std::string ProductTarget(const std::string& product) {
    return std::string(".versions/current/") + product;
}

// The number a version folder's name starts with; -1 when it starts with no digit.
int NumberOf(const std::string& name) {
    int number = 0;
    size_t digits = 0;
    while (digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9') {
        number = number * 10 + (name[digits++] - '0');
    }
    return digits == 0 ? -1 : number;
}

bool IsVersionName(const std::string& name) {
    return NumberOf(name) >= 0 && std::to_string(NumberOf(name)) == name;
}

bool Failed(const std::string& what, const std::error_code& code, std::string* error) {
    *error = code ? what + ": " + code.message() : what;
    return false;
}

// The names in `folder`; none when it cannot be listed.
std::vector<std::string> EntryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code code;
    fs::directory_iterator it(folder, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// Flushes every file and folder below `folder`, and the folder itself, to the disk: the
// writing of all files is started first, so the disk is not kept waiting file by file.
bool SyncTree(const std::string& folder, std::string* error) {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::error_code code;
    fs::recursive_directory_iterator it(folder, code);
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        const fs::file_type type = it->symlink_status(code).type();
        if (type == fs::file_type::regular) {
            files.push_back(it->path().string());
        } else if (type == fs::file_type::directory) {
            folders.push_back(it->path().string());
        }
    }
    if (code) {
        return Failed("cannot list " + folder, code, error);
    }
    for (const std::string& file : files) {
        StartWritingOut(file);
    }
    folders.push_back(folder);
    for (const std::vector<std::string>* paths : {&files, &folders}) {
        for (const std::string& path : *paths) {
            if (!(paths == &files ? platform::SyncFile(path) : platform::SyncFolder(path))) {
                *error = "cannot flush " + path + " to the disk";
                return false;
            }
        }
    }
    return true;
}

// Puts the link `link` in place of the folder `folder`, which moves to `aside`: in one
// step where the file system can (an exchange of the two names), else by two renames.
bool SwapInLink(const std::string& link, const std::string& folder, const std::string& aside) {
    std::error_code code;
#ifdef RENAME_EXCHANGE  // Linux; elsewhere the two renames
    if (::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        fs::rename(link, aside, code);
        return true;
    }
#endif
    fs::rename(folder, aside, code);
    if (!code) {
        fs::rename(link, folder, code);
    }
    return !code;
}

}  // namespace

PublishedTree::PublishedTree(const std::string& out) : out_(out), versions_(out + "/.versions") {}

PublishedTree::~PublishedTree() {
    if (!committed_ && !stage_.empty()) {
        std::error_code code;
        fs::remove_all(stage_, code);
    }
}

bool PublishedTree::Begin(std::string* error) {
    std::error_code code;
    fs::create_directories(versions_, code);
    if (code) {
        return Failed("cannot create " + versions_, code, error);
    }
    if (!lock_.TryAcquire(versions_ + "/.lock")) {
        *error = "another build is writing " + out_ + " (it holds " + versions_ + "/.lock)";
        return false;
    }
    if (!RemoveLeftovers(error) || !AdoptRealFolders(error) ||
        !LinkProducts({std::begin(kProducts), std::end(kProducts)}, error)) {
        return false;
    }
    number_ = std::to_string(NextNumber());
    stage_ = versions_ + "/" + number_ + kPartialSuffix;
    fs::create_directory(stage_, code);
    if (code) {
        const std::string failed = stage_;
        stage_.clear();
        return Failed("cannot create " + failed, code, error);
    }
    return true;
}

bool PublishedTree::Commit(std::string* error) {
    // Whatever the build put at its top (the products, and any folder a later build adds)
    // is served through a link of OUT.
    std::vector<std::string> top;
    for (const std::string& name : EntryNames(stage_)) {
        if (name[0] != '.') {
            top.push_back(name);
        }
    }
    if (!LinkProducts(top, error) || !SyncTree(stage_, error)) {
        return false;
    }
    const std::string version = versions_ + "/" + number_;
    std::error_code code;
    fs::rename(stage_, version, code);
    if (code) {
        return Failed("cannot rename " + stage_ + " to " + version, code, error);
    }
    stage_.clear();
    const std::string previous = fs::read_symlink(versions_ + "/current", code).string();
    if (!PointCurrentAt(number_, error)) {
        return false;
    }
    committed_ = true;
    RemoveOlderVersions(number_, previous);
    return true;
}

bool PublishedTree::RemoveLeftovers(std::string* error) {
    std::vector<std::string> leftovers;
    for (const std::string& name : EntryNames(versions_)) {
        if (name == "current.new" || name == kNewLink ||
            (name.size() > std::string(kPartialSuffix).size() && name.ends_with(kPartialSuffix))) {
            leftovers.push_back(versions_ + "/" + name);
        }
    }
    for (const std::string product : kProducts) {
        leftovers.push_back(out_ + "/." + product + ".old");
        leftovers.push_back(out_ + "/." + product + ".link");
    }
    for (const std::string& path : leftovers) {
        std::error_code code;
        fs::remove_all(path, code);
        if (code) {
            return Failed("cannot remove " + path + ", which an earlier build left", code, error);
        }
    }
    return true;
}

// A tree of the earlier layout keeps its products as real folders in OUT. They become the
// first version folder (hard links, no copies) and each is exchanged for its link: the
// link shows the same files, so what is served does not change on the way.
bool PublishedTree::AdoptRealFolders(std::string* error) {
    std::vector<std::string> real;
    std::error_code code;
    for (const std::string product : kProducts) {
        if (fs::symlink_status(out_ + "/" + product, code).type() == fs::file_type::directory) {
            real.push_back(product);
        }
    }
    if (real.empty()) {
        return true;
    }
    if (!fs::is_symlink(fs::symlink_status(versions_ + "/current", code))) {
        const std::string number = std::to_string(NextNumber());
        const std::string partial = versions_ + "/" + number + kPartialSuffix;
        for (const std::string& product : real) {
            fs::create_directories(partial, code);
            fs::copy(out_ + "/" + product, partial + "/" + product,
                     fs::copy_options::recursive | fs::copy_options::create_hard_links, code);
            if (code) {
                return Failed(
                    "cannot link the files of " + out_ + "/" + product + " into " + partial, code,
                    error);
            }
        }
        if (!SyncTree(partial, error)) {
            return false;
        }
        fs::rename(partial, versions_ + "/" + number, code);
        if (code || !PointCurrentAt(number, error)) {
            return code ? Failed("cannot rename " + partial, code, error) : false;
        }
    }
    for (const std::string& product : real) {
        const std::string link = out_ + "/." + product + ".link";
        const std::string old = out_ + "/." + product + ".old";
        fs::create_symlink(ProductTarget(product), link, code);
        if (code || !SwapInLink(link, out_ + "/" + product, old)) {
            *error = "cannot put a link in place of the folder " + out_ + "/" + product;
            return false;
        }
        fs::remove_all(old, code);
    }
    return platform::SyncFolder(out_) || Failed("cannot flush " + out_, {}, error);
}

bool PublishedTree::LinkProducts(const std::vector<std::string>& products, std::string* error) {
    std::error_code code;
    for (const std::string& product : products) {
        const std::string path = out_ + "/" + product;
        const fs::file_status status = fs::symlink_status(path, code);
        if (fs::is_symlink(status) && fs::read_symlink(path, code) == ProductTarget(product)) {
            continue;
        }
        if (fs::exists(status) && !fs::is_symlink(status)) {
            *error = path + " is not a link to the served tree; move it out of " + out_;
            return false;
        }
        // A missing name is created; a link elsewhere is replaced in one rename. The link
        // is made in the version folder; its target is read relative to where it ends up.
        const std::string link = versions_ + "/" + kNewLink;
        fs::remove(link, code);
        fs::create_symlink(ProductTarget(product), link, code);
        if (!code) {
            fs::rename(link, path, code);
        }
        if (code) {
            return Failed("cannot link " + path, code, error);
        }
    }
    return platform::SyncFolder(out_) || Failed("cannot flush " + out_, {}, error);
}

bool PublishedTree::PointCurrentAt(const std::string& version, std::string* error) {
    const std::string link = versions_ + "/current.new";
    std::error_code code;
    fs::remove(link, code);
    fs::create_symlink(version, link, code);
    if (!code) {
        fs::rename(link, versions_ + "/current", code);
    }
    if (code) {
        return Failed("cannot point " + versions_ + "/current at " + version, code, error);
    }
    if (!platform::SyncFolder(versions_)) {
        *error = "cannot flush " + versions_;
        return false;
    }
    return true;
}

void PublishedTree::RemoveOlderVersions(const std::string& keep, const std::string& previous) {
    for (const std::string& name : EntryNames(versions_)) {
        if (IsVersionName(name) && name != keep && name != previous) {
            std::error_code code;
            fs::remove_all(versions_ + "/" + name, code);
        }
    }
}

int PublishedTree::NextNumber() const {
    int largest = 0;
    for (const std::string& name : EntryNames(versions_)) {
        largest = std::max(largest, NumberOf(name));
    }
    return largest + 1;
}

}  // namespace orv
