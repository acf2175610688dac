#pragma once
// What the directory service told the launcher about this run: the news address, the
// patch option, the patch files' name ending and the web-parameter switch. A value
// owned by the update flow (worker thread).
#include <cstdint>
#include <string>

namespace orv {

struct DirectoryAnswer {
    std::string ActivityAddr;
    int32_t PatchOption = 2;
    // Name ending of patch files; the game flow learns it from its patch folder.
    std::string patchExtension = ".patch";
    bool UseWebExtraParam = false;
};

}  // namespace orv
