/*
 * Reads files on Windows. ReadFileBounded reads up to cap bytes of a disk file named by path and
 * clears the output on failure. ReadOpenFile reads exactly count bytes from a C runtime
 * descriptor, closes that descriptor, and changes the output only on success.
 */
#include "platform/FileRead.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/win32/WideText.h"

namespace platform {

bool ReadFileBounded(const std::string& path, std::size_t cap, std::string* out) {
    out->clear();
    // The sharing flags let the read go ahead while other processes write, rename or delete the
    // file.
    win32::OwnedHandle file(::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return false;
    }
    // Only a disk file: a pipe or a device planted in its place could block the read.
    BY_HANDLE_FILE_INFORMATION info{};
    bool ok = ::GetFileType(file.Get()) == FILE_TYPE_DISK &&
              ::GetFileInformationByHandle(file.Get(), &info) != 0 &&
              (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    char buffer[4096];
    // The loop stops at cap or at end of file. A longer file yields its first cap bytes and true;
    // for example, cap 10000 reads 4096, 4096, then 1808 bytes.
    while (ok && out->size() < cap) {
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(cap - out->size(), sizeof(buffer)));
        DWORD got = 0;
        if (::ReadFile(file.Get(), buffer, want, &got, nullptr) == 0) {
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            out->append(buffer, got);
        }
    }
    if (!ok) {
        out->clear();
    }
    return ok;
}

bool ReadOpenFile(int fd, uint64_t count, std::string* out) {
    if (fd < 0) {
        return false;
    }
    // A null output fails, but the descriptor is still closed below.
    bool ok = out != nullptr;
    std::string bytes;
    if (ok) {
        try {
            // A count too large to allocate throws, which is turned into a failure.
            bytes.resize(static_cast<size_t>(count));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const unsigned int want =
            static_cast<unsigned int>(std::min<size_t>(bytes.size() - done, INT_MAX));
        const int got = ::_read(fd, bytes.data() + done, want);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else {
            // End of file before count bytes (0) and an error (-1) both fail.
            ok = false;
        }
    }
    ::_close(fd);
    if (ok) {
        out->swap(bytes);
    }
    return ok;
}

}  // namespace platform
