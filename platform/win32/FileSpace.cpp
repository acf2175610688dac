#include "platform/FileSpace.h"

namespace platform {

bool ReserveFileSpace(const std::string&, int64_t, bool* noSpace) {
    // NTFS gives back an allocation past the end of file when the handle closes, and
    // moving the end would make a cut file look full: nothing is reserved here.
    *noSpace = false;
    return false;
}

}  // namespace platform
