#pragma once
// Message codes a toolkit window receives through WindowImplBase::HandleMessage. The
// values follow the classic window-message numbering, so custom codes of the program
// (based on 0x0400) never collide with them.
#include <cstdint>

namespace uikit {

using WParam = uint64_t;
using LParam = int64_t;

inline constexpr uint32_t kMsgClose = 0x0010;
inline constexpr uint32_t kMsgKeyDown = 0x0100;     // wParam: kKeyReturn or kKeyEscape
inline constexpr uint32_t kMsgSysCommand = 0x0112;  // wParam: kSysClose or kSysMinimize

inline constexpr WParam kKeyReturn = 0x0D;
inline constexpr WParam kKeyEscape = 0x1B;
inline constexpr WParam kSysClose = 0xF060;
inline constexpr WParam kSysMinimize = 0xF020;

// Sent (both parameters 0) to a window when it joins the window list, and to the window
// that becomes the last one when the last window leaves it.
inline constexpr uint32_t kMsgWindowOnTop = 0x0400 + 2001;

// Window style bits the program passes to WindowImplBase::Create.
inline constexpr uint32_t kStyleCaption = 0x00C00000;
inline constexpr uint32_t kStyleSysMenu = 0x00080000;
inline constexpr uint32_t kStyleThickFrame = 0x00040000;
inline constexpr uint32_t kStyleMinimizeBox = 0x00020000;
inline constexpr uint32_t kStyleDialog = kStyleCaption | kStyleSysMenu;

}  // namespace uikit
