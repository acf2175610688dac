// orv-apply [--in-memory] OLD NEW PATCH: applies a patch with the launcher's appliers
// (ApplyPatch by default, ApplyPatchInMemory with --in-memory); for tests by hand and
// the benchmarks. The new file is built beside NEW and renamed to it only on success, so
// a failed run leaves no output behind and an existing NEW as it was.
#include <cstdio>
#include <cstring>
#include <string>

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
    const bool inMemory = argc == 5 && std::strcmp(argv[1], "--in-memory") == 0;
    if (argc != 4 && !inMemory) {
        std::fprintf(stderr, "usage: orv-apply [--in-memory] OLD NEW PATCH\n");
        return 2;
    }
    char** files = argv + (inMemory ? 2 : 1);
    const std::string building = std::string(files[1]) + ".orv-apply";
    if (Apply(inMemory, files[0], building, files[2]) != 0) {
        std::remove(building.c_str());
        return 1;
    }
    if (std::rename(building.c_str(), files[1]) != 0) {
        std::perror("orv-apply: rename");
        std::remove(building.c_str());
        return 1;
    }
    return 0;
}
