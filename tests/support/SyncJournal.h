#pragma once
// The files and folders flushed to the disk, in call order, for tests of the order in
// which data and the records naming it reach the disk. It watches platform/FileSync
// (platform/SyncWatch.h), so it sees the launcher's flushes on every system.
#include <string>
#include <vector>

namespace orvtest {

// Starts a fresh journal; every fsync after it is recorded by the path of its file.
void StartSyncJournal();

// The paths flushed since StartSyncJournal (absolute and without links; a file renamed
// after its flush keeps the name it had then).
std::vector<std::string> SyncJournal();

// Index of the first entry equal to `path` (made absolute and link-free first), or -1.
int SyncIndexOf(const std::string& path);

}  // namespace orvtest
