/*
 * Hashes in-memory bytes through the launcher's own file digest by way of a scratch file.
 */
#include "EngineFixture.h"

#include "manifest/FileMd5.h"

namespace orvtest {

std::string Md5Of(const std::string& bytes) {
    TempDir scratch;
    const std::string path = scratch / "bytes";
    std::string digest;
    if (!orv::WriteWholeFile(path, bytes) || !orv::FileMd5(path, &digest, nullptr)) {
        // Empty when writing or hashing fails.
        return std::string();
    }
    return digest;
}

}  // namespace orvtest
