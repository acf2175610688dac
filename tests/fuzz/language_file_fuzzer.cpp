// Fuzz entry for language files from the skin package: any bytes must parse without
// reading past the text, and every id taken must be one a line could name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uikit/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [id, value] : uikit::ParseLanguageFile(text)) {
        if (id.find('=') != std::string::npos || id.find('\n') != std::string::npos ||
            value.find('\n') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
