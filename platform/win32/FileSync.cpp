#include "platform/FileSync.h"

#include <io.h>
#include <windows.h>

#include <iterator>

#include "platform/SyncWatch.h"
#include "platform/win32/WideText.h"

namespace platform {

namespace {

void Note(const std::string& path) {
    if (const SyncWatcher watcher = CurrentSyncWatcher()) {
        watcher(path);
    }
}

}  // namespace

bool SyncFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // FlushFileBuffers needs write access; the file is neither changed nor truncated.
    win32::OwnedHandle file(::CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return false;
    }
    Note(path);
    return ::FlushFileBuffers(file.Get()) != 0;
}

bool SyncFileData(int fd) {
    const intptr_t handle = ::_get_osfhandle(fd);
    if (handle == -1) {
        return false;
    }
    if (CurrentSyncWatcher() != nullptr) {
        // The system's name of the open file, without the "\\?\" prefix.
        wchar_t name[MAX_PATH * 4];
        const DWORD length = ::GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(handle), name,
                                                         DWORD(std::size(name)), 0);
        std::wstring text = length > 0 && length < std::size(name) ? name : L"?";
        if (text.rfind(L"\\\\?\\", 0) == 0) {
            text.erase(0, 4);
        }
        Note(win32::Narrow(text));
    }
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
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
        Note(folder.empty() ? "." : folder);
        ::FlushFileBuffers(handle.Get());
    }
    return true;
}

bool RenameDurably(const std::string& from, const std::string& to) {
    // Write-through: the call returns once the new name is on the disk, the entry a
    // folder flush makes durable elsewhere; a watcher sees it as that folder's flush.
    if (from.empty() || to.empty() ||
        ::MoveFileExW(win32::Widen(from).c_str(), win32::Widen(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return false;
    }
    const std::string folder = win32::TextOf(win32::PathOf(to).parent_path());
    Note(folder.empty() ? "." : folder);
    return true;
}

}  // namespace platform
