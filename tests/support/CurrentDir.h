#pragma once
// Moves into a folder for the life of the object, then back.
#include <filesystem>
#include <string>

namespace orvtest {

class CurrentDir {
  public:
    explicit CurrentDir(const std::string& path) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace orvtest
