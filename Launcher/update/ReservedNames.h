#pragma once
// The launcher's own files, which no version map may name. Plain function; any thread.
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

// True when the map name `name` would download over or install over one of the
// launcher's bookkeeping files: a version map or its temporary at the top of the folder
// the flow installs into (`targetFolder`) or of the update folder, the hash cache, the apply
// record, the staging lists or the pre-download folder in the update folder, or anything inside the
// launcher's save, update or exception folder, or the launcher's copy that installs its
// new files ("launcher_temp.exe"). Names are compared without case, so a build is as
// safe on a volume that ignores case. *why (when given) says which.
bool IsReservedName(const std::string& name, const std::string& targetFolder, std::string* why);

// True when two names of `update` would share a working file in the update folder: a
// download lands there under its name, its resume record beside it with ".cfg", a patch
// with ".patch" or ".qgdiff" (and its own record), and a copy to another volume goes
// through ".part". So "a.pak" and "a.pak.cfg" in one update would overwrite each
// other's bytes. *why (when given) names the pair.
bool SharesWorkingFiles(const VersionMap& update, std::string* why);

}  // namespace orv
