// orv-md5-bench: hashes every file below a folder with the launcher's file digest, on one
// thread or several (the repair hashing's way), and writes "md5  path" lines in the
// form of md5sum, paths relative to the folder, in byte order.
//
// Usage: orv-md5-bench DIR THREADS > sums
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "manifest/FileMd5.h"

int main(int argc, char** argv) {
    const int threads = argc == 3 ? std::atoi(argv[2]) : 0;
    if (threads <= 0) {
        std::fprintf(stderr, "usage: orv-md5-bench DIR THREADS\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> files;
    orv::ListFiles(dir, &files);
    std::sort(files.begin(), files.end());
    int failed = 0;
    orv::HashFilesInOrder(files, unsigned(threads),
                          [&](size_t index, const orv::FileDigest& digest) {
                              if (!digest.ok) {
                                  ++failed;
                                  std::fprintf(stderr, "cannot hash %s\n", files[index].c_str());
                                  return;
                              }
                              std::printf("%s  %s\n", digest.md5.c_str(),
                                          files[index].substr(dir.size() + 1).c_str());
                          });
    return failed == 0 ? 0 : 1;
}
