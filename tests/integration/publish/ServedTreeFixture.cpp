/*
 * Fixture that writes two game builds and two launcher builds into a temporary folder, publishes
 * either one into an output folder, and reads everything that folder serves back into a map from
 * path to bytes. SetUp must run before BuildArgs or Publish, since both name the folders it
 * writes. Served walks only the product folders that exist and records regular files only. Two
 * trees therefore compare equal exactly when they serve the same paths with the same bytes.
 */
#include "ServedTreeFixture.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "PublishCommand.h"

namespace orvtest {

namespace fs = std::filesystem;

namespace {

// A fixed seed gives the same bytes on every call, so the a and b copies of an unedited pack are
// byte-equal.
std::string PatternBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = char(random() & 0xFF);
    }
    return bytes;
}

}  // namespace

void PutFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // Truncates any existing file, so rewriting a path replaces its whole content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Build "a" (1_0_1) and "b" (1_0_2, one file edited, one added, patches from "a"); a
// launcher build beside each. The files are large enough that a build takes a while.
void ServedTreeFixture::SetUp() {
    ASSERT_FALSE(dir_.path().empty());
    // 24 packs of 60000 to 267000 bytes (60000 + 23 × 9000); every sixth one (0, 6, 12, 18) gets
    // "edited" appended in b, and the rest stay byte-equal.
    for (int i = 0; i < 24; ++i) {
        const std::string name = "ZEMA_Data/pack_" + std::to_string(i) + ".pak";
        const std::string bytes = PatternBytes(60000 + size_t(i) * 9000, uint32_t(i + 1));
        PutFile(dir_ / ("a/" + name), bytes);
        PutFile(dir_ / ("b/" + name), i % 6 == 0 ? bytes + "edited" : bytes);
    }
    PutFile(dir_ / "a/ZEMA.exe", PatternBytes(300000, 50));
    // The same 300000 bytes plus one more, so b's exe differs only at its end.
    PutFile(dir_ / "b/ZEMA.exe", PatternBytes(300000, 50) + "b");
    PutFile(dir_ / "b/ZEMA_Data/added.txt", "only in b\n");
    PutFile(dir_ / "la/launcher.exe", PatternBytes(100000, 60));
    PutFile(dir_ / "lb/launcher.exe", PatternBytes(100000, 61));
}

std::vector<std::string> ServedTreeFixture::BuildArgs(const std::string& name,
                                                      const std::string& out) const {
    std::vector<std::string> args = {
        "build",      out,
        "--game",     dir_ / name + (name == "a" ? "=1_0_1" : "=1_0_2"),
        "--launcher", dir_ / ("l" + name) + (name == "a" ? "=1.0.1" : "=1.0.2"),
        "--base",     "http://127.0.0.1:8080"};
    // Only b names an older game and a next version, both taken from a's folder, so only b's
    // output gets patches and a pre-download tree.
    if (name == "b") {
        args.insert(args.end(), {"--game-old", dir_ / "a=1_0_1", "--next", dir_ / "a=1_0_3"});
    }
    return args;
}

int ServedTreeFixture::Publish(const std::string& name) {
    return orv::PublishMain(BuildArgs(name, dir_ / "out"));
}

ServedFiles ServedTreeFixture::Served(const std::string& out) {
    ServedFiles files;
    for (const char* product : {"game", "launcher", "predownload", "gate"}) {
        const fs::path root = fs::path(out) / product;
        std::error_code code;
        if (!fs::exists(root, code)) {
            continue;
        }
        // Errors land in `code` instead of being thrown; the loop stops at the first one, and the
        // EXPECT after it reports it.
        for (fs::recursive_directory_iterator it(root, code), end; !code && it != end;
             it.increment(code)) {
            if (it->is_regular_file()) {
                std::ifstream in(it->path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                // Keys join the product name and the path relative to that product, for example
                // "game/ZEMA.exe".
                files[product + ("/" + it->path().lexically_relative(root).string())] = bytes.str();
            }
        }
        EXPECT_FALSE(code) << root << ": " << code.message();
    }
    return files;
}

}  // namespace orvtest
