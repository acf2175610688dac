#include "platform/Disk.h"

#include <windows.h>

#include <filesystem>

#include "platform/Paths.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

// The nearest existing folder of `path` made absolute; empty when there is none.
std::filesystem::path NearestFolder(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::filesystem::path folder = win32::PathOf(AbsolutePath(path));
    std::error_code ec;
    while (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        const std::filesystem::path parent = folder.parent_path();
        if (parent == folder) {
            return {};
        }
        folder = parent;
    }
    return folder;
}

}  // namespace

bool DiskSpace(const std::string& path, uint64_t* total, uint64_t* available) {
    const std::filesystem::path folder = NearestFolder(path);
    ULARGE_INTEGER free{};
    ULARGE_INTEGER size{};
    if (folder.empty() || ::GetDiskFreeSpaceExW(folder.c_str(), &free, &size, nullptr) == 0) {
        return false;
    }
    *total = size.QuadPart;
    *available = free.QuadPart;
    return true;
}

std::string MountPoint(const std::string& path) {
    const std::filesystem::path folder = NearestFolder(path);
    if (folder.empty()) {
        return "";
    }
    // The volume's root with its separator: "C:\", or the folder a volume is mounted on.
    wchar_t volume[MAX_PATH + 1] = {};
    if (::GetVolumePathNameW(folder.c_str(), volume, MAX_PATH + 1) == 0) {
        return "";
    }
    return win32::Narrow(volume, wcsnlen(volume, MAX_PATH + 1));
}

}  // namespace platform
