#pragma once
// Creating a file that must not replace one already there (a key pair's files).
#include <cstdio>
#include <string>

namespace platform {

// Creates `path` for binary writing; nullptr when it exists or cannot be created.
// `ownerOnly`: only the user may read it (mode 0600 on Linux, else 0644). The handle is
// not inherited by programs started later.
std::FILE* CreateNewFile(const std::string& path, bool ownerOnly);

}  // namespace platform
