#pragma once
// A window message between processes and its frame on the wire:
//   u32 magic "ORVW", u32 kind, u32 code, u32 data size, u64 wParam, i64 lParam, data.
// Numbers are little-endian; the data block is capped at kMaxFrameData bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t kFrameMagic = 0x5756524F;  // "ORVW"
inline constexpr std::size_t kFrameHeaderSize = 32;
inline constexpr std::size_t kMaxFrameData = 64 * 1024;

enum class FrameKind : uint32_t {
    Post = 1,   // no reply expected
    Send = 2,   // the receiver answers with a Reply frame
    Reply = 3,  // lParam carries the result
};

struct WindowMessage {
    uint32_t code = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    std::string data;  // optional data block (the tray notification, for one)
};

// Returns the frame of `message`, or "" when its data block is over the cap.
std::string EncodeFrame(FrameKind kind, const WindowMessage& message);

// Results of DecodeFrame besides a positive frame length.
inline constexpr int kFrameIncomplete = 0;  // more bytes are needed
inline constexpr int kFrameInvalid = -1;    // wrong magic or kind, or data over the cap

// Decodes the frame at the start of `bytes`. Returns the frame's length (> 0) and
// fills *kind and *message, kFrameIncomplete when `size` is short of a whole frame,
// or kFrameInvalid. Never reads past `size`.
int DecodeFrame(const void* bytes, std::size_t size, FrameKind* kind, WindowMessage* message);

// The data size announced by a whole header, or -1 when the header is invalid
// (lets a reader refuse an oversized frame before reading its data).
int64_t FrameDataSize(const void* header, std::size_t size);

}  // namespace platform
