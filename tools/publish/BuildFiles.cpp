/*
 * Walks a build folder recursively and collects the relative path of each acceptable file,
 * stopping at the first entry that breaks a rule. ListBuildFiles clears the list and starts a
 * BuildWalk at the root with an empty relative path. Folder iterates the entries; Entry classifies
 * each by its own, unfollowed type, recursing into folders and handing files and checked links to
 * File, which tests size and readability before appending the name. A refusal writes a message
 * prefixed with the shown root into *error, and the false return unwinds the whole recursion, so
 * *names keeps the files accepted before the failure.
 */
#include "BuildFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "ShownName.h"
#include "base/PathUtil.h"
#include "manifest/MapPath.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// A version map's size field holds at most INT32_MAX, so no file may be larger.
constexpr uintmax_t kLargestMapSize = INT32_MAX;

// Walks a build folder depth first and stops at the first entry that breaks a rule, with
// the message in *error_.
class BuildWalk {
  public:
    BuildWalk(const std::string& root, std::vector<std::string>* names, std::string* error)
        : root_(root), names_(names), error_(error) {}

    bool Folder(const fs::path& folder, const std::string& relative) {
        std::error_code code;
        // The error_code forms do not throw: a failure to open or to advance ends the loop with
        // `code` set, and that is reported below.
        fs::directory_iterator it(folder, code);
        for (; !code && it != fs::directory_iterator(); it.increment(code)) {
            const std::string name = it->path().filename().string();
            // Relative names are joined with "/" on every platform; entries directly in the root
            // have no prefix.
            if (!Entry(*it, relative.empty() ? name : relative + "/" + name)) {
                return false;
            }
        }
        if (code) {
            // The root is not named in its own message because Refuse already puts it in front.
            return Refuse(relative.empty() ? "the folder cannot be listed: " + code.message()
                                           : "the folder " + ShownName(relative) +
                                                 " cannot be listed: " + code.message());
        }
        return true;
    }

  private:
    bool Entry(const fs::directory_entry& entry, const std::string& relative) {
        const std::string shown = ShownName(relative);
        if (!IsUtf8Name(relative)) {
            return Refuse("the name " + shown + " is not valid UTF-8");
        }
        std::error_code code;
        // symlink_status looks at a link itself rather than its target, so a linked folder is
        // never entered and each link goes through the checks below.
        const fs::file_type type = entry.symlink_status(code).type();
        if (code) {
            return Refuse(shown + " cannot be examined: " + code.message());
        }
        if (type == fs::file_type::directory) {
            return Folder(entry.path(), relative);
        }
        if (type == fs::file_type::regular) {
            return File(entry.path(), relative);
        }
        if (type != fs::file_type::symlink) {
            return Refuse(shown + " is " + KindText(type) + ", not a file");
        }
        // fs::status follows the link. ELOOP is tested first so that a loop gets its own message
        // rather than the generic dangling-link one.
        const fs::file_status target = fs::status(entry.path(), code);
        if (code.value() == ELOOP) {
            return Refuse(shown + " is a link loop");
        }
        if (code || !fs::exists(target)) {
            return Refuse(shown + " is a link to nothing");
        }
        if (target.type() == fs::file_type::directory) {
            return Refuse(shown + " is a link to a folder; put the folder itself in the build");
        }
        if (target.type() != fs::file_type::regular) {
            return Refuse(shown + " is a link to " + KindText(target.type()) + ", not a file");
        }
        if (!IsInsideFolder(root_, entry.path().string())) {
            return Refuse(shown + " is a link that leads outside the build");
        }
        return File(entry.path(), relative);
    }

    bool File(const fs::path& path, const std::string& relative) {
        const std::string shown = ShownName(relative);
        std::error_code code;
        const uintmax_t size = fs::file_size(path, code);
        if (code) {
            return Refuse(shown + " cannot be examined: " + code.message());
        }
        // For example, a 3,000,000,000-byte file exceeds 2,147,483,647 and refuses the build.
        if (size > kLargestMapSize) {
            return Refuse(shown + " is " + std::to_string(size) +
                          " bytes; a version map holds at most " + std::to_string(kLargestMapSize));
        }
        // The file is opened and closed at once only to prove it can be read; nothing is read from
        // it.
        std::FILE* file = std::fopen(Utf8Text(path).c_str(), "rb");
        if (file == nullptr) {
            return Refuse(shown + " cannot be read: " + std::strerror(errno));
        }
        std::fclose(file);
        names_->push_back(relative);
        return true;
    }

    static std::string KindText(fs::file_type type) {
        switch (type) {
            case fs::file_type::fifo:
                return "a FIFO";
            case fs::file_type::socket:
                return "a socket";
            case fs::file_type::block:
            case fs::file_type::character:
                return "a device";
            default:
                return "of an unknown kind";
        }
    }

    // Every message starts with the shown root, whichever depth the entry is at.
    bool Refuse(const std::string& why) {
        *error_ = ShownName(root_) + ": " + why;
        return false;
    }

    const std::string root_;
    std::vector<std::string>* names_;
    std::string* error_;
};

}  // namespace

bool ListBuildFiles(const std::string& folder, std::vector<std::string>* names,
                    std::string* error) {
    names->clear();
    return BuildWalk(folder, names, error).Folder(folder, "");
}

}  // namespace orv
