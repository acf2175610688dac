// orv-apply [--in-memory] OLD NEW PATCH: applies a patch with the launcher's appliers
// (ApplyPatch by default, ApplyPatchInMemory with --in-memory); for tests by hand and
// the benchmarks.
#include <cstdio>
#include <cstring>

#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"

int main(int argc, char** argv) {
    const bool inMemory = argc == 5 && std::strcmp(argv[1], "--in-memory") == 0;
    if (argc != 4 && !inMemory) {
        std::fprintf(stderr, "usage: orv-apply [--in-memory] OLD NEW PATCH\n");
        return 2;
    }
    char** files = argv + (inMemory ? 2 : 1);
    if (inMemory) {
        return orv::ApplyPatchInMemory(files[0], files[1], files[2]) == 0 ? 0 : 1;
    }
    int error = 0;
    const int code = orv::ApplyPatch(files[0], files[1], files[2], &error);
    if (code != orv::kPatchOk) {
        std::fprintf(stderr, "orv-apply: ApplyPatch returned %d (error value %d)\n", code, error);
        return 1;
    }
    return 0;
}
