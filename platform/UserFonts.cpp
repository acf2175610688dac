#include "platform/UserFonts.h"

namespace platform {

// fontconfig lists the user font folder on its own; the toolkit loads the files itself.
bool RegisterUserFont(const std::string& path, const std::string& valueName) {
    return !path.empty() && !valueName.empty();
}

bool UnregisterUserFont(const std::string& path, const std::string& valueName) {
    (void)path;
    (void)valueName;
    return true;
}

}  // namespace platform
