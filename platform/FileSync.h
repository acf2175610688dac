#pragma once
// Flushing files and folders to the disk, so that a record written after them never
// names data that a power loss could take back. On Windows the flushes are
// FlushFileBuffers, StartWriteback has no counterpart (false), and a folder the file
// system cannot flush counts as flushed when it exists: renames are write-through.
#include <string>

namespace platform {

// Flushes the data and size of the regular file `path` to the disk (fsync). False when
// it cannot be opened or the flush fails.
bool SyncFile(const std::string& path);

// Flushes the data (and size) of the open file `fd` to the disk (fdatasync), for
// writers that keep the file open. False when the flush fails.
bool SyncFileData(int fd);

// Starts writing the open file `fd`'s changed pages to the disk without waiting for
// them, so that a later SyncFile of a large file written over some time has little
// left to wait for. Only a hint: false when the system refused it.
bool StartWriteback(int fd);

// Flushes the entries of the folder `folder` (names created, renamed or removed in it)
// to the disk. An empty path means the current folder. False when it cannot be opened
// or the flush fails.
bool SyncFolder(const std::string& folder);

// Renames `from` to `to` (replacing a file there) and returns once the new name is on
// the disk: a rename and a flush of the folder of `to`, or a write-through move on
// Windows. False when the rename fails (nothing changed) or its flush does.
bool RenameDurably(const std::string& from, const std::string& to);

}  // namespace platform
