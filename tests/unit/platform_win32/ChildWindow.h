#pragma once
// The window a child test process opens (main.cpp: --window CLASS PROPERTY STOP): a
// window endpoint of CLASS whose PROPERTY holds its own id, answering:
//   kEcho             wParam + lParam
//   kPost (posted)    counted; kCountPosts answers count * 1000 + the sum of lParams
//   WM_COPYDATA       DataDigest(data) + lParam (the block's kind)
//   kSendBack         sends a data block "from the child" to the window wParam and
//                     answers its reply
#include <windows.h>

#include <cstdint>
#include <string>

namespace w32test {

inline constexpr uint32_t kEcho = WM_USER + 1;
inline constexpr uint32_t kPost = WM_USER + 2;
inline constexpr uint32_t kCountPosts = WM_USER + 3;
inline constexpr uint32_t kSendBack = WM_USER + 4;
inline constexpr const char* kSendBackData = "from the child";

// Size * 65536 + the sum of the bytes modulo 65536.
inline int64_t DataDigest(const std::string& data) {
    uint32_t sum = 0;
    for (unsigned char byte : data) {
        sum += byte;
    }
    return int64_t(data.size()) * 65536 + (sum & 0xFFFF);
}

// Runs the child's window until the event STOP is set; its exit code.
int RunChildWindow(const std::string& className, const std::string& property,
                   const std::string& stopName);

}  // namespace w32test
