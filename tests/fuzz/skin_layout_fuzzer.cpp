// Fuzz entry for skin layouts: any bytes as a window's layout must build a window (or an
// empty one) and close it without a crash, a read out of bounds or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzToolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvfuzz::FuzzToolkit& toolkit = orvfuzz::FuzzToolkit::Instance();
    toolkit.WriteLayout("fz", std::string(reinterpret_cast<const char*>(data), size));
    orvfuzz::FuzzWindow* window = toolkit.Open("fz");
    window->Close();
    orvfuzz::FuzzToolkit::Flush();
    return 0;
}
