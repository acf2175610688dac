/*
 * Builds a FileStamp from a Windows handle. StampOf opens a file by path with attributes-only
 * access, and StampOfOpen maps a C runtime descriptor to its handle. Both then fill the stamp
 * through FromHandle. File times count 100-nanosecond ticks from 1601 and are converted to
 * nanoseconds since 1970, the same scale WallClockNs returns.
 */
#include "platform/FileStamp.h"

#include <io.h>
#include <windows.h>

#include "platform/win32/WideText.h"

namespace platform {
namespace {

// 100-nanosecond ticks between 1601-01-01 (file times) and 1970-01-01.
constexpr int64_t kEpochTicks = 116444736000000000LL;

// Example: kEpochTicks + 10,000,000 ticks (one second) gives 1,000,000,000 ns. Times before 1970
// come out negative.
int64_t NanosecondsOf(int64_t fileTime) {
    return (fileTime - kEpochTicks) * 100;
}

// Joins the two 32-bit halves into one tick count.
int64_t TicksOf(const FILETIME& time) {
    return int64_t((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

bool FromHandle(HANDLE file, FileStamp* stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    // FILE_FLAG_BACKUP_SEMANTICS lets StampOf open a folder, so this Directory check is what
    // rejects folders. Pipes and devices fail the disk-type check.
    if (::GetFileType(file) != FILE_TYPE_DISK || ::GetFileInformationByHandle(file, &info) == 0 ||
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) == 0 ||
        ::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard)) == 0 ||
        standard.Directory) {
        return false;
    }
    stamp->size = uint64_t(standard.EndOfFile.QuadPart);
    stamp->modifiedNs = NanosecondsOf(basic.LastWriteTime.QuadPart);
    stamp->changedNs = NanosecondsOf(basic.ChangeTime.QuadPart);
    // Together, the file index and the volume serial number identify the file, in the way an inode
    // and a device do elsewhere.
    stamp->inode = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp->device = info.dwVolumeSerialNumber;
    stamp->allocated = uint64_t(standard.AllocationSize.QuadPart);
    return true;
}

}  // namespace

bool StampOf(const std::string& path, FileStamp* stamp) {
    // Reading attributes needs no access to the content, so an open file is examined too.
    win32::OwnedHandle file(::CreateFileW(win32::Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                          nullptr));
    return file.Valid() && FromHandle(file.Get(), stamp);
}

bool StampOfOpen(int fd, FileStamp* stamp) {
    const intptr_t handle = ::_get_osfhandle(fd);
    // _get_osfhandle returns -1 for a descriptor that is not open.
    return handle != -1 && FromHandle(reinterpret_cast<HANDLE>(handle), stamp);
}

int64_t WallClockNs() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return NanosecondsOf(TicksOf(now));
}

}  // namespace platform
