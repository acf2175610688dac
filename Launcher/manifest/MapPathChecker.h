#pragma once
// The name check of ResolveMapPath for many names below one base folder: the base is
// resolved once, each name is checked as text, and each folder the names pass through is
// looked at for a symbolic link once, however many names it holds.
//
// One thread at a time: the folder memory is not guarded. Folders the checker has seen
// are not looked at again, so a checker lives for one pass over a map (a flow step).
#include <string>
#include <unordered_map>

namespace orv {

class MapPathChecker {
  public:
    explicit MapPathChecker(std::string base);

    // As ResolveMapPath(base, name, joined, error). *real (when given) receives the path
    // with existing symbolic links resolved (absolute); *mayExist (when given) is false
    // when a folder on the way did not exist, so neither does the entry.
    bool Check(const std::string& name, std::string* joined, std::string* error,
               std::string* real = nullptr, bool* mayExist = nullptr);

    const std::string& Base() const { return base_; }
    // The base folder, absolute with existing symbolic links resolved; empty when that
    // failed (then every name is refused).
    const std::string& RealBase() const { return realBase_; }

  private:
    // The real path of an entry below the base, and whether it existed when looked at.
    struct Real {
        std::string path;  // empty: a link that dangles or leads outside the base
        bool exists = false;
    };

    // The entry base + `relative`, whose parent folder is `parent`: one look at the entry
    // itself, none when the parent did not exist (nothing below it can). A `folder` may
    // lead to the base itself.
    Real RealOf(const std::string& relative, const Real& parent, bool folder) const;

    std::string base_;
    std::string realBase_;
    bool baseExists_ = false;
    // Folder below the base ("a", "a/b") -> what it was when first looked at.
    std::unordered_map<std::string, Real> realFolders_;
};

// True when the absolute path `real` lies below the absolute folder `realFolder`: a
// comparison of text, component by component.
bool IsBelowRealFolder(const std::string& realFolder, const std::string& real);

// The absolute form of `path` with existing symbolic links resolved; empty on failure.
std::string RealPathOf(const std::string& path);

}  // namespace orv
