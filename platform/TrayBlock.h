#pragma once
// The tray notification a game client sends to the launcher's main window: a data
// block of 2696 bytes with UTF-16 fields (little-endian), each zero-terminated
// within its own size:
//   offset 0     title, 64 units
//   offset 128   text, 256 units
//   offset 640   sound file path, 1024 units (may be empty)
//   offset 2688  id of the window to flash, 8 bytes
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::size_t kTrayBlockSize = 2696;
inline constexpr std::size_t kTrayTitleUnits = 64;
inline constexpr std::size_t kTrayTextUnits = 256;
inline constexpr std::size_t kTraySoundUnits = 1024;

struct TrayNotification {
    std::u16string title;
    std::u16string text;
    std::u16string soundPath;
    uint64_t flashWindow = 0;
};

// Parses a block. False when it is not exactly kTrayBlockSize bytes. A field without
// its terminating zero keeps its first size - 1 units, as a copy into a buffer of
// the field's size would.
bool ParseTrayBlock(const std::string& block, TrayNotification* out);

// Writes a block; a longer field is cut to its size - 1 units.
std::string WriteTrayBlock(const TrayNotification& notification);

// UTF-8 <-> UTF-16. Invalid sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace platform
