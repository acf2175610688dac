#include "manifest/HashCache.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "base/FileUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/MapPath.h"

namespace orv {

namespace {

// First line of the file; a file without it is not ours (or of another format).
constexpr std::string_view kHeader = "orv-hash-cache 1\n";
constexpr int kNumberFields = 7;

template <typename T>
bool ParseNumber(std::string_view text, T* value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// A name is kept only when it can be written back on one line.
bool StorableName(const std::string& name) {
    if (name.empty() || name.size() > 4096) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

// "md5 size modified changed inode device hashed name"; the name is the rest of the line.
bool ParseLine(std::string_view line, std::string* name, platform::FileStamp* stamp,
               std::string* md5, int64_t* hashedNs) {
    std::string_view fields[kNumberFields + 1];
    for (int i = 0; i < kNumberFields; ++i) {
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) {
            return false;
        }
        fields[i] = line.substr(0, space);
        line.remove_prefix(space + 1);
    }
    *md5 = std::string(fields[0]);
    *name = std::string(line);
    return IsMd5Text(*md5) && StorableName(*name) && ParseNumber(fields[1], &stamp->size) &&
           ParseNumber(fields[2], &stamp->modifiedNs) &&
           ParseNumber(fields[3], &stamp->changedNs) && ParseNumber(fields[4], &stamp->inode) &&
           ParseNumber(fields[5], &stamp->device) && ParseNumber(fields[6], hashedNs);
}

// An entry is trusted only when the file had stopped changing before the hashing began:
// a write in the same time-stamp tick as the hashing would leave the stamp unchanged.
bool Settled(const platform::FileStamp& stamp, int64_t hashedNs, int64_t racyNs) {
    return stamp.modifiedNs < hashedNs - racyNs && stamp.changedNs < hashedNs - racyNs;
}

}  // namespace

bool HashCache::Load(const std::string& path) {
    std::unordered_map<std::string, Entry> loaded;
    std::string text;
    bool ok = ReadWholeFile(path, &text, kHashCacheMaxBytes) &&
              std::string_view(text).substr(0, kHeader.size()) == kHeader;
    std::string_view rest = ok ? std::string_view(text).substr(kHeader.size()) : "";
    while (ok && !rest.empty()) {
        const size_t end = rest.find('\n');
        std::string name;
        Entry entry;
        ok = end != std::string_view::npos && loaded.size() < kHashCacheMaxEntries &&
             ParseLine(rest.substr(0, end), &name, &entry.stamp, &entry.md5, &entry.hashedNs) &&
             loaded.emplace(std::move(name), std::move(entry)).second;
        rest.remove_prefix(ok ? end + 1 : rest.size());
    }
    std::lock_guard<std::mutex> guard(mutex_);
    entries_ = ok ? std::move(loaded) : std::unordered_map<std::string, Entry>();
    changed_ = !ok && FileExists(path);  // a damaged file is replaced at the next Save
    return ok;
}

bool HashCache::Save(const std::string& path) {
    std::string text(kHeader);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!changed_) {
            return true;
        }
        for (const auto& [name, entry] : entries_) {
            const platform::FileStamp& s = entry.stamp;
            const std::string line =
                entry.md5 + ' ' + std::to_string(s.size) + ' ' + std::to_string(s.modifiedNs) +
                ' ' + std::to_string(s.changedNs) + ' ' + std::to_string(s.inode) + ' ' +
                std::to_string(s.device) + ' ' + std::to_string(entry.hashedNs) + ' ' + name + '\n';
            // Entries that would make the file larger than Load reads are left out.
            if (text.size() + line.size() <= kHashCacheMaxBytes) {
                text += line;
            }
        }
        changed_ = false;
    }
    if (!WriteRecordFile(path, text)) {
        std::lock_guard<std::mutex> guard(mutex_);
        changed_ = true;
        return false;
    }
    return true;
}

bool HashCache::Md5Of(const std::string& name, const std::string& path, std::string* md5,
                      int32_t* size, bool* hit) {
    if (hit) {
        *hit = false;
    }
    platform::FileStamp before;
    if (!platform::StampOf(path, &before)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = entries_.find(name);
        if (found != entries_.end() && found->second.stamp.SameContent(before) &&
            Settled(before, found->second.hashedNs, racyNs_) &&
            before.size <= uint64_t(INT32_MAX)) {
            *md5 = found->second.md5;
            if (size) {
                *size = int32_t(before.size);
            }
            if (hit) {
                *hit = true;
            }
            return true;
        }
    }
    Entry entry;
    entry.hashedNs = platform::WallClockNs();
    int32_t hashedSize = 0;
    if (!FileMd5(path, &entry.md5, &hashedSize)) {
        return false;
    }
    *md5 = entry.md5;
    if (size) {
        *size = hashedSize;
    }
    // Kept only when nothing changed while the bytes were read (a rename over the file
    // changes its inode, a write its times) and the file had settled before.
    if (platform::StampOf(path, &entry.stamp) && entry.stamp.SameContent(before) &&
        entry.stamp.size == uint64_t(hashedSize) && Settled(entry.stamp, entry.hashedNs, racyNs_) &&
        StorableName(name)) {
        Store(name, std::move(entry));
    }
    return true;
}

void HashCache::Remember(const std::string& name, const std::string& path, const std::string& md5) {
    Entry entry;
    if (!IsMd5Text(md5) || !StorableName(name) || !platform::StampOf(path, &entry.stamp)) {
        return;
    }
    entry.md5 = md5;
    // The entry counts as hashed once the file had settled, as a read entry would.
    entry.hashedNs = std::max(entry.stamp.modifiedNs, entry.stamp.changedNs) + racyNs_ + 1;
    Store(name, std::move(entry));
}

void HashCache::Store(const std::string& name, Entry entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = entries_.find(name);
    if (found != entries_.end()) {
        found->second = std::move(entry);
    } else if (entries_.size() < kHashCacheMaxEntries) {
        entries_.emplace(name, std::move(entry));
    } else {
        return;  // full: the file is hashed each time
    }
    changed_ = true;
}

size_t HashCache::Size() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return entries_.size();
}

void HashCache::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    changed_ = changed_ || !entries_.empty();
    entries_.clear();
}

}  // namespace orv
