#pragma once
// A watch on the flushes of FileSync, for tests of the order in which data and the
// records naming it reach the disk. Without a watcher nothing is noted.
#include <string>

namespace platform {

// Called before each flush with the path flushed: the file of SyncFile and SyncFileData,
// the folder of SyncFolder, and the folder of the new name of a durable rename (whose
// entry is what reaches the disk, by a folder flush or a write-through move).
using SyncWatcher = void (*)(const std::string& path);

// Sets the process's watcher (nullptr: none). Set it before the flushes to watch start.
void SetSyncWatcher(SyncWatcher watcher);

// The watcher set, or nullptr. For the system side of FileSync.
SyncWatcher CurrentSyncWatcher();

}  // namespace platform
