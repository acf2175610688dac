// orv-apply [--in-memory] OLD NEW PATCH: applies a patch with the launcher's appliers
// (ApplyPatch by default, ApplyPatchInMemory with --in-memory); for tests by hand and
// the benchmarks. The new file is built beside NEW and renamed to it only on success, so
// a failed run leaves no output behind and an existing NEW as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "ToolCommandLine.h"
#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"

namespace {

int Apply(bool inMemory, const std::string& oldPath, const std::string& newPath,
          const std::string& patchPath) {
    if (inMemory) {
        return orv::ApplyPatchInMemory(oldPath, newPath, patchPath) == 0 ? 0 : 1;
    }
    int error = 0;
    const int code = orv::ApplyPatch(oldPath, newPath, patchPath, &error);
    if (code != orv::kPatchOk) {
        std::fprintf(stderr, "orv-apply: ApplyPatch returned %d (error value %d)\n", code, error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const orv::ToolText tool{
        "orv-apply",
        "usage: orv-apply [--in-memory] OLD NEW PATCH\n"
        "       orv-apply --help | --version\n"
        "Applies PATCH to the file OLD and writes the file NEW (built beside it and renamed\n"
        "only on success). --in-memory uses the in-memory applier.\n"
        "exit codes: 0 success, 1 failure, 2 usage error\n"};
    std::vector<std::string> flags;
    std::vector<std::string> files;
    if (const int code =
            orv::ReadFileArguments(tool, std::vector<std::string>(argv + 1, argv + argc),
                                   {"--in-memory"}, 3, &flags, &files);
        code >= 0) {
        return code;
    }
    const bool inMemory = !flags.empty();
    const std::string building = files[1] + ".orv-apply";
    if (Apply(inMemory, files[0], building, files[2]) != 0) {
        std::remove(building.c_str());
        return 1;
    }
    if (std::rename(building.c_str(), files[1].c_str()) != 0) {
        std::perror("orv-apply: rename");
        std::remove(building.c_str());
        return 1;
    }
    return 0;
}
