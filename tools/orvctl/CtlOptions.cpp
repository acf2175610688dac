/*
 * Turns orvctl's argument list into CtlOptions and supplies its usage text. Arguments are read
 * left to right: flags set fields, --dir and --launcher take the next argument as a folder made
 * absolute, and the first word that names a command becomes the command; anything else is an
 * error. After the loop the options are checked together: a command is required, --dir goes only
 * with install and --full only with repair.
 */
#include "CtlOptions.h"

#include <filesystem>

namespace orv {

namespace {

// Unknown words map to kNone, which the parser treats as not a command.
CtlCommand CommandOf(const std::string& word) {
    if (word == "status")
        return CtlCommand::kStatus;
    if (word == "install")
        return CtlCommand::kInstall;
    if (word == "update")
        return CtlCommand::kUpdate;
    if (word == "repair")
        return CtlCommand::kRepair;
    if (word == "launcher-update")
        return CtlCommand::kLauncherUpdate;
    if (word == "predownload")
        return CtlCommand::kPreDownload;
    if (word == "play")
        return CtlCommand::kPlay;
    return CtlCommand::kNone;
}

// Makes a path absolute against the current directory and normalizes it, e.g. a/../b becomes
// <cwd>/b; on a filesystem error the path is returned as given.
std::string Absolute(const std::string& path) {
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(path, code);
    return code ? path : absolute.lexically_normal().string();
}

}  // namespace

bool ParseCtlOptions(const std::vector<std::string>& args, CtlOptions* options,
                     std::string* error) {
    *options = CtlOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --help clears whatever was parsed before it and returns at once, so later arguments,
        // even invalid ones, are never checked.
        if (arg == "--help" || arg == "-h") {
            *options = CtlOptions{};
            options->help = true;
            return true;
        }
        if (arg == "--yes" || arg == "-y") {
            options->yes = true;
        } else if (arg == "--full") {
            options->full = true;
        } else if (arg == "--dir" || arg == "--launcher") {
            // A missing or empty folder argument is an error; otherwise the next argument is
            // consumed, so it is never read as a command or flag.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                *error = arg + " needs a folder";
                return false;
            }
            (arg == "--dir" ? options->gameFolder : options->launcherFolder) = Absolute(args[++i]);
        } else if (options->command == CtlCommand::kNone && CommandOf(arg) != CtlCommand::kNone) {
            // Only the first command word is taken; a second one, as in status update, falls
            // through to the unexpected-argument error.
            options->command = CommandOf(arg);
        } else {
            *error = "unexpected argument: " + arg;
            return false;
        }
    }
    if (options->command == CtlCommand::kNone) {
        *error = "no command given";
        return false;
    }
    // These checks run after the loop, so the order of arguments does not matter: --dir before
    // install is accepted.
    if (!options->gameFolder.empty() && options->command != CtlCommand::kInstall) {
        *error = "--dir belongs to install";
        return false;
    }
    if (options->full && options->command != CtlCommand::kRepair) {
        *error = "--full belongs to repair";
        return false;
    }
    return true;
}

const char* CtlUsage() {
    return "usage: orvctl [--launcher FOLDER] [--yes] COMMAND\n"
           "       orvctl --help | --version\n"
           "Runs the launcher's update flows without a window, in a launcher folder\n"
           "(the current directory unless --launcher names one).\n"
           "\n"
           "commands:\n"
           "  status             installed and live game versions, what an update fetches\n"
           "  install [--dir F]  install the game (into F, which becomes the game folder)\n"
           "  update             update the installed game\n"
           "  repair [--full]    check every game file and fetch what differs (files unchanged\n"
           "                     since they were last checked are not read again; --full\n"
           "                     reads every file)\n"
           "  launcher-update    update the launcher's own files (staged ones are installed\n"
           "                     when the launcher next exits)\n"
           "  predownload        fetch the announced next game version ahead of time (ends\n"
           "                     with 0 only when the pre-download has finished)\n"
           "  play               update the installed game when needed, then start it\n"
           "\n"
           "  --launcher FOLDER  the launcher folder to work in\n"
           "  -y, --yes          continue when the disk-space question comes up\n"
           "  -h, --help         print this text\n"
           "  --version          print the version\n"
           "\n"
           "exit codes: 0 success, 1 the flow failed, 2 usage error, 3 a launcher runs\n";
}

}  // namespace orv
