#pragma once
// Window messages between processes: the launcher's main window, a second launcher,
// the game client and its tray block. Inside the launcher the flow talks to its
// windows through the typed view (update/FlowView.h). Codes are based on the first user
// message code (0x0400), as the game client expects.
#include <cstdint>

namespace orv {

using WParam = uint64_t;
using LParam = int64_t;

inline constexpr uint32_t kUserMessage = 0x0400;

// A second launcher shows the main window; tests and tools hide it.
inline constexpr uint32_t MSG_SHOW_MAIN = kUserMessage + 1002;
inline constexpr uint32_t MSG_HIDE_MAIN = kUserMessage + 1003;
inline constexpr uint32_t MSG_EXIT = kUserMessage + 1004;

// The UI thread's 500 ms tick to the main window (the pre-download popup's upkeep and
// the animated title).
inline constexpr uint32_t MSG_UI_TICK = kUserMessage + 1401;

// The game client: registration and its pre-download queries (to the main window),
// and the answers sent to the game's windows.
inline constexpr uint32_t MSG_GAME_REGISTER = kUserMessage + 1501;  // lParam: its window
inline constexpr uint32_t MSG_GAME_ASK_PREDOWNLOAD = kUserMessage + 1502;
inline constexpr uint32_t MSG_GAME_PREDOWNLOAD_STATE = kUserMessage + 1503;
inline constexpr uint32_t MSG_GAME_ASK_PREDOWNLOAD_SIZE = kUserMessage + 1504;
inline constexpr uint32_t MSG_GAME_PREDOWNLOAD_SIZE = kUserMessage + 1505;
inline constexpr uint32_t MSG_GAME_ASK_PREDOWNLOAD_SPEED = kUserMessage + 1506;
inline constexpr uint32_t MSG_GAME_PREDOWNLOAD_SPEED = kUserMessage + 1507;
inline constexpr uint32_t MSG_GAME_PING = kUserMessage + 1508;

// A data block from another process (the game's tray notification): wParam the
// sender's window, lParam the block's kind (only 0 is a tray notification).
inline constexpr uint32_t MSG_COPYDATA = 0x004A;

// Between launcher processes and towards the game's window (our own codes):
// show the window (restored) and bring it and its open dialog to the front.
inline constexpr uint32_t MSG_SHOW_FRONT = kUserMessage + 2101;
// Answered with 1 when the main window is shown, 0 when hidden.
inline constexpr uint32_t MSG_QUERY_VISIBLE = kUserMessage + 2102;
// Test aid of the headless main window: answered with the number of MSG_SHOW_MAIN
// it has handled.
inline constexpr uint32_t MSG_QUERY_SHOW_COUNT = kUserMessage + 2103;

// Something that receives window messages: the main window, later a game window's
// endpoint. Called on the thread that owns the receiver.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual void HandleMessage(uint32_t code, WParam wParam, LParam lParam) = 0;
};

}  // namespace orv
