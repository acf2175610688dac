#pragma once
// Window messages between the launcher's threads, its windows and the game client.
// Codes are based on the first user message code (0x0400), as the game client expects.
#include <cstdint>

namespace orv {

using WParam = uint64_t;
using LParam = int64_t;

inline constexpr uint32_t kUserMessage = 0x0400;

inline constexpr uint32_t MSG_SHOW_MAIN = kUserMessage + 1002;
inline constexpr uint32_t MSG_REFRESH = kUserMessage + 1102;
inline constexpr uint32_t MSG_CHECK_PROGRESS = kUserMessage + 1103;
inline constexpr uint32_t MSG_DOWNLOAD_SPEED = kUserMessage + 1104;
inline constexpr uint32_t MSG_DOWNLOAD_SIZE = kUserMessage + 1105;
inline constexpr uint32_t MSG_DOWNLOAD_PAUSED = kUserMessage + 1106;
inline constexpr uint32_t MSG_LANGUAGE_CHANGED = kUserMessage + 1201;
inline constexpr uint32_t MSG_UI_TICK = kUserMessage + 1401;

// Something that receives window messages: the main window, later a game window's
// endpoint. Called on the thread that owns the receiver.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual void HandleMessage(uint32_t code, WParam wParam, LParam lParam) = 0;
};

}  // namespace orv
