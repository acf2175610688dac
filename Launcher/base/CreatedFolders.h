#pragma once
// Creates the folders of many files, each folder once: a writer that puts thousands of
// files into a few hundred folders asks the system for each folder only the first time.
// Used by one thread at a time. A folder removed behind its back is not made again until
// Clear, so a user keeps one for one batch of work.
#include <string>
#include <unordered_set>

namespace orv {

class CreatedFolders {
  public:
    // Creates the parent folders of `path` (CreateParentDirectories) unless done before.
    void CreateParentOf(const std::string& path);
    void Clear() { folders_.clear(); }

  private:
    std::unordered_set<std::string> folders_;
};

}  // namespace orv
