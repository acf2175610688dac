#include "support/SyncJournal.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>

extern "C" int __real_fsync(int fd);
extern "C" int __real_fdatasync(int fd);
extern "C" int __real_syncfs(int fd);

namespace orvtest {
namespace {

std::mutex& JournalMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

}  // namespace

void StartSyncJournal() {
    std::lock_guard<std::mutex> lock(JournalMutex());
    Journal().clear();
}

std::vector<std::string> SyncJournal() {
    std::lock_guard<std::mutex> lock(JournalMutex());
    return Journal();
}

int SyncIndexOf(const std::string& path) {
    std::error_code ec;
    const std::string wanted = std::filesystem::weakly_canonical(path, ec).string();
    const std::vector<std::string> journal = SyncJournal();
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i] == wanted) {
            return int(i);
        }
    }
    return -1;
}

}  // namespace orvtest

namespace {

void Note(int fd, const char* prefix = "") {
    char name[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, sizeof(name) - 1);
    std::lock_guard<std::mutex> lock(orvtest::JournalMutex());
    orvtest::Journal().push_back(prefix + (length > 0 ? std::string(name, size_t(length)) : "?"));
}

}  // namespace

extern "C" int __wrap_fsync(int fd) {
    Note(fd);
    return __real_fsync(fd);
}

extern "C" int __wrap_fdatasync(int fd) {
    Note(fd);
    return __real_fdatasync(fd);
}

extern "C" int __wrap_syncfs(int fd) {
    Note(fd, "syncfs:");
    return __real_syncfs(fd);
}
