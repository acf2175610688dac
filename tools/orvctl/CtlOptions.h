#pragma once
// The command line of orvctl. Plain functions.
#include <string>
#include <vector>

namespace orv {

enum class CtlCommand {
    kNone,
    kStatus,
    kInstall,
    kUpdate,
    kRepair,
    kLauncherUpdate,
    kPreDownload,
    kPlay
};

struct CtlOptions {
    CtlCommand command = CtlCommand::kNone;
    std::string gameFolder;      // install --dir FOLDER (absolute after parsing)
    std::string launcherFolder;  // --launcher FOLDER; default the current directory
    bool yes = false;            // continue past the disk-space question
    bool full = false;           // repair --full: read every file, whatever the hash cache says
    bool help = false;           // --help or -h: print the usage and do nothing else
};

// Exit codes.
inline constexpr int kCtlSuccess = 0;
inline constexpr int kCtlFlowFailed = 1;
inline constexpr int kCtlUsage = 2;
inline constexpr int kCtlLauncherRunning = 3;

// Parses the arguments (without the program name). False with *error on a usage error.
// A --help anywhere asks for the usage alone; the other arguments are then not read.
bool ParseCtlOptions(const std::vector<std::string>& args, CtlOptions* options, std::string* error);

// The usage text.
const char* CtlUsage();

}  // namespace orv
