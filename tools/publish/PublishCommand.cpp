/*
 * Command-line front of orv-publish. It checks the command word, turns the folder argument into an
 * absolute, normalized path, and dispatches to build, keygen, keys, serve or stop. Build checks
 * every build folder first, stages a new tree through PublishedTree, and publishes the game
 * product plus the optional launcher and pre-download products into it. It then writes the two
 * gate answers and optionally signs the tree, committing only when every step succeeds. Serve
 * prepares, checks and starts nginx in that order.
 */
#include "PublishCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildFiles.h"
#include "BuildNames.h"
#include "DevServer.h"
#include "FolderMap.h"
#include "GateAnswers.h"
#include "KeysCommand.h"
#include "ProductTree.h"
#include "PublishedTree.h"
#include "ReleaseSigning.h"
#include "ToolCommandLine.h"
#include "base/Folders.h"

namespace orv {

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  orv-publish build OUT --game DIR=VERSION [--game-old DIR=VERSION]...\n"
    "      [--launcher DIR=VERSION [--launcher-old DIR=VERSION]...]\n"
    "      [--next DIR=VERSION] [--base URL]... [--patch-option N] [--inline-map]\n"
    "      [--activity URL] [--force-launcher-update TEXT] [--web-extra-param]\n"
    "      [--no-predownload-check] [--sign-key KEY [--sign-days N]]\n"
    "  orv-publish keygen [--root] OUT_PREFIX\n"
    "  orv-publish keys FILE --root-key KEY --version N --key BASE64... [--days N]\n"
    "  orv-publish serve OUT [--http-port N] [--https-port N]\n"
    "  orv-publish stop OUT\n"
    "  orv-publish --help | --version\n";

// Parsed options of build. A BuildFolder left with an empty folder counts as not given, which is
// how the launcher and next products are skipped.
struct BuildOptions {
    std::string out;
    BuildFolder game;
    std::vector<BuildFolder> gameOlder;
    BuildFolder launcher;
    std::vector<BuildFolder> launcherOlder;
    BuildFolder next;
    std::vector<std::string> bases;
    bool inlineMap = false;
    GateAnswerSettings answer;
    std::string signKey;  // private key that signs the maps and patch lists; "" unsigned
    int signDays = 30;
};

// "DIR=VERSION", split at the last "=".
bool ParseBuildFolder(const std::string& text, BuildFolder* folder) {
    // Splitting at the last "=" lets the folder contain "=": "a=b/build=1.2" gives folder
    // "a=b/build" and version "1.2". An empty folder or version is refused. The version must not
    // hold "/" or be "." or "..", because it names a folder under "patchs/".
    const size_t at = text.rfind('=');
    if (at == std::string::npos || at == 0 || at + 1 == text.size()) {
        return false;
    }
    folder->folder = text.substr(0, at);
    folder->version = text.substr(at + 1);
    return folder->version.find('/') == std::string::npos && folder->version != "." &&
           folder->version != "..";
}

// Accepts only whole decimals within plus or minus 1,000,000, well inside int. *value is left
// untouched on failure, so defaults such as signDays = 30 survive.
bool ParseInt(const std::string& text, int* value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < -1000000 || parsed > 1000000) {
        return false;
    }
    *value = int(parsed);
    return true;
}

// Parses the options of "build" after OUT; false with *error on anything unknown or
// malformed.
bool ParseBuild(const std::vector<std::string>& args, BuildOptions* options, std::string* error) {
    // Starts after "build" and OUT. The three flag options take no value; every other "--" option
    // consumes the next argument.
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--inline-map") {
            options->inlineMap = true;
            continue;
        }
        if (name == "--web-extra-param") {
            options->answer.useWebExtraParam = true;
            continue;
        }
        if (name == "--no-predownload-check") {
            options->answer.preDownloadCheck = false;
            continue;
        }
        if (name.rfind("--", 0) != 0) {
            *error = "unexpected argument: " + name;
            return false;
        }
        // Advancing i here makes the loop skip the value. An option name at the very end fails.
        if (++i == args.size()) {
            *error = name + " needs a value";
            return false;
        }
        const std::string& value = args[i];
        BuildFolder folder;
        const bool isFolder = name == "--game" || name == "--game-old" || name == "--launcher" ||
                              name == "--launcher-old" || name == "--next";
        // The folder is parsed once for all five folder options and stays unused for the others.
        if (isFolder && !ParseBuildFolder(value, &folder)) {
            *error = name + " needs DIR=VERSION, not " + value;
            return false;
        }
        bool numberOk = true;
        if (name == "--base") {
            options->bases.push_back(value);
        } else if (name == "--sign-key") {
            options->signKey = value;
        } else if (name == "--sign-days") {
            numberOk = ParseInt(value, &options->signDays);
        } else if (name == "--activity") {
            options->answer.activityAddress = value;
        } else if (name == "--force-launcher-update") {
            options->answer.forceUpdateLauncher = value;
        } else if (name == "--patch-option") {
            numberOk = ParseInt(value, &options->answer.patchOption);
        } else if (name == "--game") {
            options->game = folder;
        } else if (name == "--game-old") {
            options->gameOlder.push_back(folder);
        } else if (name == "--launcher") {
            options->launcher = folder;
        } else if (name == "--launcher-old") {
            options->launcherOlder.push_back(folder);
        } else if (name == "--next") {
            options->next = folder;
        } else {
            *error = "unknown option " + name;
            return false;
        }
        if (!numberOk) {
            *error = name + " needs a number, not " + value;
            return false;
        }
    }
    // Only --game is required. A repeated --game, --launcher or --next keeps the last one, while
    // the -old options accumulate.
    if (options->game.folder.empty()) {
        *error = "build needs --game DIR=VERSION";
        return false;
    }
    return true;
}

std::vector<std::string> WithSuffix(const std::vector<std::string>& bases,
                                    const std::string& suffix) {
    std::vector<std::string> joined;
    for (std::string base : bases) {
        while (!base.empty() && base.back() == '/') {
            base.pop_back();
        }
        joined.push_back(base + "/" + suffix + "/");
    }
    return joined;
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty text, which leaves
// "CDN" out of the answer.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every build folder is checked before OUT is touched: a build every launcher would
// refuse, or one with an entry that cannot be published, leaves the served tree as it was.
bool CheckBuilds(const BuildOptions& options, std::string* error) {
    // Each new build's names are checked with its own default folder name. The launcher uses ".".
    if (!CheckBuildNames(options.game.folder, kDefaultGameFolderName, error) ||
        (!options.launcher.folder.empty() &&
         !CheckBuildNames(options.launcher.folder, ".", error)) ||
        (!options.next.folder.empty() &&
         !CheckBuildNames(options.next.folder, kDefaultGameFolderName, error))) {
        return false;
    }
    // Older folders are only listed, which applies ListBuildFiles's rules to them. names is
    // scratch and is never read.
    std::vector<BuildFolder> older = options.gameOlder;
    older.insert(older.end(), options.launcherOlder.begin(), options.launcherOlder.end());
    std::vector<std::string> names;
    for (const BuildFolder& folder : older) {
        if (!ListBuildFiles(folder.folder, &names, error)) {
            return false;
        }
    }
    return true;
}

bool Build(BuildOptions options, std::string* error) {
    if (options.bases.empty()) {
        options.bases.push_back("http://127.0.0.1:8080");
    }
    if (!CheckBuilds(options, error)) {
        return false;
    }
    // The new tree is written beside the served one and swapped in whole at the end.
    PublishedTree tree(options.out);
    if (!tree.Begin(error)) {
        return false;
    }
    const std::string out = tree.Stage();
    // The served game and pre-download trees both use the game map file, so either can lend hard
    // links to the new game and next trees.
    const std::vector<std::string> earlierGames = {tree.Served("game"), tree.Served("predownload")};
    // Each PublishProduct call empties and refills map. No later step reads it.
    VersionMap map;
    // Positional fields: game map file, dots kept in patch folder names, probe file written, hard
    // links from earlierGames.
    ProductSettings game{options.game, options.gameOlder, kGameMapFile, false, true, earlierGames};
    if (!PublishProduct(game, out + "/game", &map, error)) {
        return false;
    }
    GateAnswerSettings& answer = options.answer;
    answer.gameBases = WithSuffix(options.bases, "game");
    if (options.inlineMap) {
        // Read back from the staged tree so that "CDN" carries exactly the map text just written.
        answer.inlineMap = ReadText(out + "/game/" + kGameMapFile);
    }
    if (!options.launcher.folder.empty()) {
        // Launcher: its own map file, "." turned into "_" in patch folder names, no probe file,
        // links only from the served launcher tree.
        ProductSettings launcher{
            options.launcher,         options.launcherOlder, kLauncherMapFile, true, false,
            {tree.Served("launcher")}};
        if (!PublishProduct(launcher, out + "/launcher", &map, error)) {
            return false;
        }
        answer.launcherBases = WithSuffix(options.bases, "launcher");
    }
    if (!options.next.folder.empty()) {
        // The next version patches from the live version and every older one given.
        std::vector<BuildFolder> older = options.gameOlder;
        // The live game version is put first, so the pre-download tree gets a patch folder from it
        // as well as from every older game version given.
        older.insert(older.begin(), options.game);
        ProductSettings next{options.next, older, kGameMapFile, false, true, earlierGames};
        if (!PublishProduct(next, out + "/predownload", &map, error)) {
            return false;
        }
        answer.preDownloadBases = WithSuffix(options.bases, "predownload");
    }
    // The chain stops at the first failure, so Commit runs only after both answers are written
    // and, with --sign-key, signing succeeds. pre_download.json is written even without --next,
    // then with an empty list.
    return WriteTextFile(out + "/gate/urls.json", GateAnswerText(answer), error) &&
           WriteTextFile(out + "/gate/pre_download.json",
                         PreDownloadAnswerText(answer.preDownloadBases), error) &&
           (options.signKey.empty() || SignTree(options.signKey, out, options.signDays, error)) &&
           tree.Commit(error);
}

// The options of "serve" after OUT; false with *error on anything unknown or malformed.
bool ParseServe(const std::vector<std::string>& args, ServerSettings* settings,
                std::string* error) {
    // Options come in pairs. A name without a value fails the i + 1 check, and a port is only
    // range-checked by ParseInt.
    for (size_t i = 2; i < args.size(); i += 2) {
        int* port = args[i] == "--http-port"    ? &settings->httpPort
                    : args[i] == "--https-port" ? &settings->httpsPort
                                                : nullptr;
        if (port == nullptr) {
            *error = "unknown option " + args[i];
            return false;
        }
        if (i + 1 == args.size() || !ParseInt(args[i + 1], port)) {
            *error = args[i] + " needs a port number";
            return false;
        }
    }
    return true;
}

bool Serve(const ServerSettings& settings, std::string* error) {
    // The order matters: nginx.conf must exist before `nginx -t` checks it, and nginx starts only
    // on a configuration it accepted.
    return PrepareServer(settings, error) && CheckServerConfig(settings.tree, error) &&
           StartServer(settings.tree, error);
}

}  // namespace

int PublishMain(const std::vector<std::string>& args) {
    const ToolText tool{"orv-publish", kUsage};
    // Help and version are answered before any command check. A negative result means neither was
    // asked for.
    if (const int answered = AnswerHelpOrVersion(tool, args); answered >= 0) {
        return answered;
    }
    if (args.empty()) {
        return ReportUsageError(tool, "no command given");
    }
    const std::string& command = args[0];
    if (command != "build" && command != "keygen" && command != "keys" && command != "serve" &&
        command != "stop") {
        return ReportUsageError(tool, "unknown command " + command);
    }
    if (args.size() < 2) {
        return ReportUsageError(tool, command + " needs a folder");
    }
    // With --root, the prefix is the third argument. args.back() below picks the prefix in both
    // forms.
    const bool rootKey = command == "keygen" && args[1] == "--root";
    if (rootKey && args.size() < 3) {
        return ReportUsageError(tool, "keygen --root needs OUT_PREFIX");
    }
    // keygen and stop take exactly their folder or prefix, so extra arguments are refused here.
    // build, keys and serve check their own arguments.
    if ((command == "keygen" || command == "stop") && args.size() > (rootKey ? 3u : 2u)) {
        return ReportUsageError(tool, "unexpected argument: " + args.back());
    }
    std::error_code code;
    // On failure, absolute() returns an empty path. lexically_normal removes "." and ".." parts,
    // so "out/../pub" run from /home becomes /home/pub.
    const std::string tree = std::filesystem::absolute(args[1], code).lexically_normal().string();
    std::string error;
    bool done = false;
    if (command == "build") {
        BuildOptions options;
        options.out = tree;
        if (!ParseBuild(args, &options, &error)) {
            return ReportUsageError(tool, error);
        }
        // options is passed by value because Build fills in default bases and answer fields.
        done = Build(options, &error);
    } else if (command == "keygen") {
        // A root key is an ordinary key pair; only where it goes differs (kept offline,
        // its public key in "ReleaseRootKeys").
        std::string publicKey;
        done = GenerateKeyPair(args.back(), &publicKey, &error);
        if (done) {
            std::printf("%s\n", publicKey.c_str());
        }
    } else if (command == "keys") {
        // keys receives the whole argument list and checks it itself. Its FILE stays as given, not
        // the absolute tree path.
        done = RunKeysCommand(args, &error);
    } else if (command == "serve") {
        ServerSettings settings;
        settings.tree = tree;
        if (!ParseServe(args, &settings, &error)) {
            return ReportUsageError(tool, error);
        }
        done = Serve(settings, &error);
    } else {
        // Only stop reaches here, because the command word was checked above.
        done = StopServer(tree, &error);
    }
    // Usage errors have already returned through ReportUsageError. Failures of the work itself
    // print the message and return 1.
    if (!done) {
        std::fprintf(stderr, "orv-publish: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace orv
