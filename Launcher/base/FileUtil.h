#pragma once
// File and folder utilities. Failures are reported by the results only.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// True when `path` is a regular file (or a link to one) that can be opened for reading.
bool FileExists(const std::string& path);

// True when `path` (relative paths against the current directory) is a directory.
bool IsDirectory(const std::string& path);

// Creates `path` and every missing parent; existing folders are no error. True for
// any non-empty path (creation failures are not reported), false for an empty one.
bool CreateDirectories(const std::string& path);

// Deletes the folder and everything below it. A symbolic link is removed as an entry
// and never followed (when `path` is a link, only the link goes). Entries that cannot
// be removed stay, and so does their folder. True when the folder itself is gone (also
// when it did not exist); false for an empty path or one that is not a folder.
bool DeleteDirectoryTree(const std::string& path);

// Appends the path of every regular file below `folder` (folder with trailing '/' +
// relative names), recursing into sub-folders whose name is not in `excluded` (at every
// level). Symbolic links are neither listed nor entered. Entries come sorted by name
// within each folder. Returns out->size(), or -1 when `folder` cannot be listed.
int ListFiles(const std::string& folder, std::vector<std::string>* out,
              const std::vector<std::string>& excluded = {});

// Empties *out and appends the name of every direct sub-folder (not links to folders),
// sorted. Returns the count, or -1 (with *out empty) when the folder cannot be listed.
int ListSubFolders(const std::string& folder, std::vector<std::string>* out);

// Byte-exact read of the whole regular file into *out. False (and *out unchanged) when
// it cannot be opened or read. Reads at most `maxBytes` (false when the file is larger).
bool ReadWholeFile(const std::string& path, std::string* out,
                   uint64_t maxBytes = uint64_t(1) << 31);

// Byte-exact write, truncating. False when the file cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Flushes the data of the regular file `path` to the disk. False when it cannot.
bool SyncFileToDisk(const std::string& path);

// Replaces the record `path` by `bytes` so that a crash or power loss leaves either the
// old or the new record: written to `path` + ".tmp", flushed to the disk, renamed over
// `path`, and the folder flushed. False (the temporary removed, `path` as before when
// the rename did not happen) when anything fails. Every launcher record is written so.
bool WriteRecordFile(const std::string& path, const std::string& bytes);

// Copies `from` over `to` through a temporary file beside `to` that is flushed to the
// disk and then renamed over it (the folder flushed after), so `to` is never
// half-written and may even be a running program. The copy keeps the permission bits of
// the old `to` when there was one, else those of `from`. False (and `to` unchanged) when
// anything fails before the rename.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Gives `from` the permissions of the regular file `to` when there is one (a file about
// to replace it keeps its mode). False when that fails.
bool TakeModeOf(const std::string& to, const std::string& from);

// Moves `from` over `to`: `from` takes the permission bits of the old `to` when there was
// one, is flushed to the disk, and renamed (the folder of `to` flushed after); a copy
// (CopyFileReplacing) followed by the removal of `from` when the two are on different
// volumes. True when `to` holds it, durably.
bool MoveFileReplacing(const std::string& from, const std::string& to);

// Creates the folder that holds `path` with every missing parent (nothing for a bare
// name).
void CreateParentDirectories(const std::string& path);

// Writes the list as a JSON array of strings (tab-indented JSON text), as a record
// (WriteRecordFile).
bool WriteStringList(const std::string& path, const std::vector<std::string>& list);

// Reads a JSON array and appends every element converted to a string (null gives "").
// False, with nothing appended, when the file cannot be read, does not parse, its root
// is not an array, or an element is itself an array or object.
bool ReadStringList(const std::string& path, std::vector<std::string>* out);

}  // namespace orv
