#include "platform/FileSync.h"

#include <io.h>
#include <windows.h>

#include "platform/win32/WideText.h"

namespace platform {

bool SyncFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // FlushFileBuffers needs write access; the file is neither changed nor truncated.
    win32::OwnedHandle file(::CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid() && ::GetFileType(file.Get()) == FILE_TYPE_DISK &&
           ::FlushFileBuffers(file.Get()) != 0;
}

bool SyncFileData(int fd) {
    const intptr_t handle = ::_get_osfhandle(fd);
    return handle != -1 && ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

bool StartWriteback(int fd) {
    // Windows has no call that starts the write-back of a file without waiting for it.
    (void)fd;
    return false;
}

bool SyncFolder(const std::string& folder) {
    const std::wstring path = folder.empty() ? std::wstring(L".") : win32::Widen(folder);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    // NTFS flushes a folder opened for writing; other file systems refuse the flush. The
    // names that matter are made durable by the write-through renames (RenameDurably),
    // and the file system's journal keeps created and removed names, so a refused flush
    // of an existing folder is no failure.
    win32::OwnedHandle handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                            nullptr));
    if (handle.Valid()) {
        ::FlushFileBuffers(handle.Get());
    }
    return true;
}

bool RenameDurably(const std::string& from, const std::string& to) {
    // Write-through: the call returns once the new name is on the disk.
    return !from.empty() && !to.empty() &&
           ::MoveFileExW(win32::Widen(from).c_str(), win32::Widen(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace platform
