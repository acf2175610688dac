#pragma once
// The names of a build folder checked the way the launcher checks the names of an update,
// so that a build every launcher would refuse is never published. Plain function.
#include <string>

namespace orv {

// False with *error set when a file below `folder` has a name the launcher refuses: one it
// cannot use as a path (a control character, a backslash and the like), one of its own
// records, one inside its folders when the product installs into `installFolder` (relative
// to the launcher's folder: "." for the launcher itself), or two names that would share
// the launcher's working files ("a.pak" and "a.pak.cfg"). Also false when the folder
// breaks a rule of ListBuildFiles (an entry that is not a file, a name that is not UTF-8,
// a file too large for a version map and the like).
bool CheckBuildNames(const std::string& folder, const std::string& installFolder,
                     std::string* error);

}  // namespace orv
