#pragma once
// The verified-hash cache of a game folder: each file's MD5 together with the stat
// fields it was computed from (size, modification and change times with nanoseconds,
// inode, device). A file whose stamp still matches is not read again; any difference,
// and a file changed too close to its hashing to tell, is hashed anew.
//
// Thread-safe: every member may be called from any thread at the same time (one mutex
// guards the entries; hashing runs outside it), so the hashing threads of a batch share
// one cache. Loading and saving are meant for the thread that owns the flow.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/FileStamp.h"

namespace orv {

// The cache's file at the top of the game folder, beside the version map. It is one of
// the launcher's reserved names, so no version map can list it.
inline constexpr const char* kHashCacheFile = "version_hash_cache.txt";

// Bounds: entries kept, and the largest cache file that is read.
inline constexpr size_t kHashCacheMaxEntries = 200000;
inline constexpr uint64_t kHashCacheMaxBytes = uint64_t(48) << 20;

// A file changed this close before its hashing began may change again within the same
// time stamp; its entry is never trusted.
inline constexpr int64_t kHashCacheRacyNs = 1000000000;

class HashCache {
  public:
    // `racyNs`: how long before its hashing a file must have last changed for its entry
    // to be trusted (tests pass 0 to use files they have just written).
    explicit HashCache(int64_t racyNs = kHashCacheRacyNs) : racyNs_(racyNs) {}

    // Replaces the entries by those of the cache file. False, with the cache empty,
    // when the file is missing, too large, foreign or damaged in any line (the next
    // Save rebuilds it).
    bool Load(const std::string& path);

    // Writes the entries as a record (WriteRecordFile) when they changed since the last
    // Load or Save. False when the write fails.
    bool Save(const std::string& path);

    // The MD5 and size of the file at `path`, kept under `name` (its name in the version
    // map): from the cache when the file's stamp matches the entry, else by reading it
    // (remembered when the file did not change while it was read). *hit (when given)
    // says which. False when the file cannot be read, is not a regular file or is 2 GiB
    // or larger.
    bool Md5Of(const std::string& name, const std::string& path, std::string* md5, int32_t* size,
               bool* hit = nullptr);

    // Keeps `md5` as the digest of the file at `path` under `name` without reading it:
    // for a file the caller has just checked and put in place itself (an install moves
    // each file in after its MD5 check), with the stamp taken now. Such an entry is
    // trusted at once: only a write by another program between the caller's move and
    // this call (or within the same time-stamp tick) would go unseen. Nothing when the
    // file cannot be stamped.
    void Remember(const std::string& name, const std::string& path, const std::string& md5);

    size_t Size() const;
    void Clear();

  private:
    struct Entry {
        platform::FileStamp stamp;
        std::string md5;
        int64_t hashedNs = 0;  // wall clock when the hashing began
    };

    void Store(const std::string& name, Entry entry);

    const int64_t racyNs_;  // set once
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;  // guarded by mutex_
    bool changed_ = false;                            // guarded by mutex_
};

}  // namespace orv
