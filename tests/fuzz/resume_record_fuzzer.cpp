// Fuzz entry for the resume-record reader: any bytes must parse without reading past
// the input, and every open part it accepts must be one the engine can write safely.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "transfer/ResumeRecord.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;
constexpr int64_t kFileSize = 100000;
const char kMd5[] = "0123456789abcdef0123456789abcdef";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<orv::PartRange> open;
    const orv::RecordVerdict verdict = orv::ParseResumeRecord(text, kMd5, kFileSize, &open);
    if (verdict != orv::RecordVerdict::kOpenParts) {
        return open.empty() ? 0 : (std::abort(), 0);
    }
    for (size_t i = 0; i < open.size(); ++i) {
        const orv::PartRange& part = open[i];
        if (part.begin < 0 || part.begin > part.end || part.end >= kFileSize) {
            std::abort();
        }
        for (size_t j = 0; j < i; ++j) {
            if (open[j].index == part.index ||
                (open[j].begin <= part.end && part.begin <= open[j].end)) {
                std::abort();
            }
        }
    }
    return 0;
}
