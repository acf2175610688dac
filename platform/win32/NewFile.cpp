#include "platform/NewFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win32/SameUser.h"
#include "platform/win32/WideText.h"

namespace platform {

std::FILE* CreateNewFile(const std::string& path, bool ownerOnly) {
    if (path.empty()) {
        return nullptr;
    }
    // CREATE_NEW fails when the name exists; a private file gets an access list for the
    // user alone instead of the folder's inherited one. Not inheritable by children.
    win32::PrivateSecurity security;
    SECURITY_ATTRIBUTES* attributes = nullptr;
    if (ownerOnly) {
        attributes = security.Attributes();
        if (attributes == nullptr) {
            return nullptr;
        }
        attributes->bInheritHandle = FALSE;
    }
    HANDLE handle = ::CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE, 0, attributes,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "wb");
    if (file == nullptr) {
        ::_close(fd);
    }
    return file;
}

}  // namespace platform
