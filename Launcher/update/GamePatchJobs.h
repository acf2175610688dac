#pragma once
// Patches of game files run ahead of the apply loop, on threads of their own: an update's
// large files are patched (and their results hashed) on both cores while the loop moves
// files and keeps the apply record in list order on the worker thread.
#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <string>

namespace orv {

class HashCache;

// Everything one patched game file needs: plain values, and the game folder's hash cache
// (thread-safe; nullptr reads the installed copy).
struct GamePatch {
    std::string name;    // the file's name in the version map
    std::string target;  // the installed copy in the game folder
    std::string old;     // the file the patch applies to: the target or its pair's copy
    std::string output;  // the new file, written in the update folder
    std::string patch;   // the patch file
    std::string md5;     // the new file's MD5
    std::string sha256;  // its signed SHA-256 (signed releases); empty: not checked
    int32_t newSize = -1;
    int32_t patchOption = 0;
    HashCache* cache = nullptr;
};

// RunGamePatch: the installed copy already is the new file; nothing was patched.
inline constexpr int kInstalledIsNew = 1;

// Builds the new file at `output` and checks its MD5 (0), or finds that the installed
// copy already is the new file (kInstalledIsNew), or fails with PatchFile's error value.
int RunGamePatch(const GamePatch& patch);

class GamePatchJobs {
  public:
    // How many patches may run at once.
    static constexpr size_t kParallel = 2;

    GamePatchJobs() = default;
    GamePatchJobs(const GamePatchJobs&) = delete;
    GamePatchJobs& operator=(const GamePatchJobs&) = delete;
    ~GamePatchJobs() { Clear(); }

    // Patches started and not yet finished.
    size_t Running() const;
    // Patches started and not yet taken.
    size_t Started() const { return jobs_.size(); }
    bool Has(const std::string& name) const { return jobs_.count(name) != 0; }
    // Starts the patch on a thread of its own; when none can be had, nothing is started.
    void Start(const std::string& name, GamePatch patch);
    // The result of the patch started for `name`; waits for it to finish.
    int Take(const std::string& name);
    // Waits for every started patch and forgets the results.
    void Clear();

  private:
    std::map<std::string, std::future<int>> jobs_;
};

}  // namespace orv
