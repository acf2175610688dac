#pragma once
// The stub game's record of what happened, one line per event, appended to a file
// beside the executable so that tests can read it while the stub runs.
#include <mutex>
#include <string>
#include <vector>

namespace stubgame {

class StubLog {
  public:
    explicit StubLog(std::string path) : path_(std::move(path)) {}
    // Appends `line` and a newline; callable from any thread.
    void Write(const std::string& line);

  private:
    std::mutex mutex_;
    std::string path_;
};

// Writes each argument on its own line (argv[0] first) to `path`.
bool WriteArguments(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace stubgame
