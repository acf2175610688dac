/*
 * Records every path that the platform code reports as flushed into one process-wide list guarded
 * by one mutex, through the watcher set in StartSyncJournal. Readers get a copy of the list. Paths
 * are made canonical the same way when stored and when looked up, so the two match.
 */
#include "support/SyncJournal.h"

#include <filesystem>
#include <mutex>

#include "platform/SyncWatch.h"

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

// weakly_canonical resolves links and makes the path absolute even where its last parts do not
// exist yet; on error the path is kept as given.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
    return ec ? path : canonical;
}

void Note(const std::string& path) {
    const std::string canonical = Canonical(path);
    std::lock_guard<std::mutex> lock(JournalMutex());
    Journal().push_back(canonical);
}

}  // namespace

void StartSyncJournal() {
    platform::SetSyncWatcher(&Note);
    std::lock_guard<std::mutex> lock(JournalMutex());
    Journal().clear();
}

std::vector<std::string> SyncJournal() {
    std::lock_guard<std::mutex> lock(JournalMutex());
    return Journal();
}

int SyncIndexOf(const std::string& path) {
    const std::string wanted = Canonical(path);
    // Searches a copy, so the lock is not held during the loop.
    const std::vector<std::string> journal = SyncJournal();
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i] == wanted) {
            return int(i);
        }
    }
    return -1;
}

}  // namespace orvtest
