#pragma once
// The launcher's own files, which no version map may name. Plain function; any thread.
#include <string>

namespace orv {

// True when the map name `name` would download over or install over one of the
// launcher's bookkeeping files: a version map or its temporary at the top of the folder
// the flow installs into (`targetFolder`) or of the update folder, the hash cache, the apply
// record, the staging lists or the pre-download folder in the update folder, or anything inside the
// launcher's save, update or exception folder. *why (when given) says which.
bool IsReservedName(const std::string& name, const std::string& targetFolder, std::string* why);

}  // namespace orv
