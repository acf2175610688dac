#pragma once
// A temporary folder for one test, removed with everything in it at the end.
#include <filesystem>
#include <random>
#include <string>

namespace orvtest {

class TempDir {
  public:
    // A new folder under the system's temporary folder, with a random name nobody else
    // holds (creating it fails when the name exists, so a clash takes the next name).
    TempDir() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("orvtest-" + Name(random()));
            if (std::filesystem::create_directory(candidate, ec)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, ec);
                path_ = candidate.generic_string();
            }
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    static std::string Name(uint64_t bits) {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name;
        for (int i = 0; i < 10; ++i, bits /= 36) {
            name += kLetters[bits % 36];
        }
        return name;
    }

    std::string path_;
};

}  // namespace orvtest
