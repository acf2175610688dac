// Fuzz entry for the messages other processes send: the window-message frame and the
// tray notification block inside it. Any bytes must decode without reading past the
// input, and whatever decodes must encode back to the same frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/TrayBlock.h"
#include "platform/WindowMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::FrameKind kind;
    platform::WindowMessage message;
    const int length = platform::DecodeFrame(data, size, &kind, &message);
    if (length > 0) {
        const std::string again = platform::EncodeFrame(kind, message);
        if (again != std::string(reinterpret_cast<const char*>(data), size_t(length))) {
            std::abort();
        }
        platform::TrayNotification tray;
        if (platform::ParseTrayBlock(message.data, &tray) &&
            platform::WriteTrayBlock(tray).size() != platform::kTrayBlockSize) {
            std::abort();
        }
    }
    // The block alone, as a data block may carry it.
    platform::TrayNotification tray;
    platform::ParseTrayBlock(std::string(reinterpret_cast<const char*>(data), size), &tray);
    return 0;
}
