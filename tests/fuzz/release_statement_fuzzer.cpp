// Fuzz entry for the signed-release parsers: any text is a statement, a keys statement
// and a hash list or is refused without reading past it; a parsed statement's body is its canonical
// text, and a parsed hash list written back reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "manifest/HashList.h"
#include "manifest/KeysStatement.h"
#include "manifest/ReleaseStatement.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    orv::ReleaseStatement statement;
    std::string body;
    std::string signature;
    std::string error;
    if (orv::ParseReleaseStatement(text, &statement, &body, &signature, &error) &&
        (body != orv::StatementBody(statement) || signature.size() != 64)) {
        std::abort();
    }
    // The keys statement's parser runs before the signature check, which fails here.
    orv::KeysStatement keys;
    if (orv::CheckKeysStatement({}, text, 0, &keys, &error)) {
        std::abort();
    }
    orv::HashList list;
    if (orv::ParseHashList(text, &list, &error)) {
        orv::HashList again;
        if (!orv::ParseHashList(orv::HashListText(list), &again, &error) || again != list) {
            std::abort();
        }
    }
    return 0;
}
