#pragma once
// Two small game builds (with a launcher build) published into one output folder, and
// the tree that a server configured on that folder serves, read back file by file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace orvtest {

// Relative path below the output folder -> content, over everything a server serves
// from it (game, launcher, predownload, gate).
using ServedFiles = std::map<std::string, std::string>;

class ServedTreeFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // orv-publish's arguments that publish build `name` ("a" or "b") into `out`.
    std::vector<std::string> BuildArgs(const std::string& name, const std::string& out) const;

    // Publishes build `name` into dir_/out in this process; returns the exit code.
    int Publish(const std::string& name);

    // Reads what is served from `out` through its own paths.
    static ServedFiles Served(const std::string& out);

    TempDir dir_;
};

// Writes `bytes` to `path`, creating its folder.
void PutFile(const std::string& path, const std::string& bytes);

}  // namespace orvtest
