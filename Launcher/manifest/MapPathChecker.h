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
    // with existing symbolic links resolved (absolute).
    bool Check(const std::string& name, std::string* joined, std::string* error,
               std::string* real = nullptr);

    const std::string& Base() const { return base_; }
    // The base folder, absolute with existing symbolic links resolved; empty when that
    // failed (then every name is refused).
    const std::string& RealBase() const { return realBase_; }

  private:
    // The real path of base + `relative`, a folder or file whose parent folder's real
    // path is `parentReal`: one look at the entry itself. Empty when it is a link that
    // dangles or leads outside the base (a `folder` may lead to the base itself).
    std::string RealOf(const std::string& relative, const std::string& parentReal,
                       bool folder) const;

    std::string base_;
    std::string realBase_;
    // Folder below the base ("a", "a/b") -> its real path, or "" when it leads outside.
    std::unordered_map<std::string, std::string> realFolders_;
};

// True when the absolute path `real` lies below the absolute folder `realFolder`: a
// comparison of text, component by component.
bool IsBelowRealFolder(const std::string& realFolder, const std::string& real);

// The absolute form of `path` with existing symbolic links resolved; empty on failure.
std::string RealPathOf(const std::string& path);

}  // namespace orv
