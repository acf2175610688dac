#include "update/GamePatchJobs.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "manifest/FileMd5.h"
#include "manifest/HashCache.h"
#include "platform/ThreadPriority.h"
#include "update/ApplyUpdateState.h"

namespace orv {

namespace {

// Only a file of the new file's size can be the new file. The size check spares hashing
// the installed copy of every patched file (the largest files of an update) before it
// is patched. A size the map cannot hold (over 2 GiB) is no evidence either way.
bool MayBeNewFile(const std::string& path, int32_t newSize) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    return newSize < 0 || size > uintmax_t(INT32_MAX) || size == uintmax_t(newSize);
}

// The installed copy's MD5 equals `md5`; through the cache when there is one.
bool InstalledHasMd5(const GamePatch& patch) {
    if (patch.cache == nullptr) {
        return FileHasMd5(patch.target, patch.md5);
    }
    std::string md5;
    return patch.cache->Md5Of(patch.name, patch.target, &md5, nullptr) && md5 == patch.md5;
}

// The installed copy is the new file: its MD5 matches and, for a signed release, its
// SHA-256 too (the cache holds MD5 only, so a signed file is read in full).
bool InstalledIsNew(const GamePatch& patch) {
    if (!patch.sha256.empty()) {
        return FileHasDigests(patch.target, patch.md5, patch.sha256);
    }
    return InstalledHasMd5(patch);
}

}  // namespace

int RunGamePatch(const GamePatch& patch) {
    // A job's exception would reach the worker thread through its future and end the
    // process: running out of memory fails the file instead.
    try {
        // An installed copy that already is the new file was moved in by an update that
        // stopped before it could record it: patching it again would corrupt it.
        if (MayBeNewFile(patch.target, patch.newSize) && InstalledIsNew(patch)) {
            return kInstalledIsNew;
        }
        return PatchFile(patch.old, patch.output, patch.patch, patch.md5, patch.patchOption,
                         patch.sha256);
    } catch (const std::bad_alloc&) {
        return kPatchNoMemory;
    }
}

size_t GamePatchJobs::Running() const {
    size_t running = 0;
    for (const auto& job : jobs_) {
        if (job.second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++running;
        }
    }
    return running;
}

void GamePatchJobs::Start(const std::string& name, GamePatch patch) {
    // The apply loop takes the results in list order, so the patch ahead of the others
    // is served first and a patch started behind it runs on what the processor has left
    // (its inflating and hashing threads too): the first result is ready sooner, and the
    // others catch up while its file is moved in.
    const bool behind = Running() > 0;
    try {
        jobs_[name] = std::async(std::launch::async, [behind, patch = std::move(patch)] {
            if (behind) {
                platform::LowerThreadPriority();
            }
            return RunGamePatch(patch);
        });
    } catch (const std::system_error&) {
        // No thread for it (nothing was added): the apply loop patches the file in turn.
    }
}

int GamePatchJobs::Take(const std::string& name) {
    auto job = jobs_.find(name);
    const int result = job->second.get();
    jobs_.erase(job);
    return result;
}

void GamePatchJobs::Clear() {
    for (auto& job : jobs_) {
        job.second.wait();
    }
    jobs_.clear();
}

}  // namespace orv
