#pragma once
// The command line of orv-publish (see README.md): "build" writes a content-network
// tree, "serve" and "stop" run nginx over it. Call from the main thread.
#include <string>
#include <vector>

namespace orv {

// Runs the command given by `args` (without the program name). Returns the process
// exit code: 0 on success, 1 on failure, 2 on a usage error; messages go to stderr.
int PublishMain(const std::vector<std::string>& args);

}  // namespace orv
