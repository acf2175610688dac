#pragma once
// Small text utilities.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Splits `text` at each occurrence of `separator` (a non-empty string) into *out
// (appended). A trailing separator adds no empty last part; an empty text gives no
// parts; two adjacent separators give an empty part between them. Returns the number
// of parts added.
int Split(const std::string& text, const std::string& separator, std::vector<std::string>* out);

// Space, tab, newline, carriage return, vertical tab or form feed (the C locale's white
// space, whatever locale the process runs in).
inline bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "%02d:%02d:%02d" of hours, minutes and seconds.
std::string DurationText(int64_t seconds);

// Current UTC date "%4d-%02d-%02d" and time "%02d:%02d:%02d".
std::string DateText();
std::string TimeText();

// Size texts: "%5.2fG" from 2^30 bytes, "%5.2fM" from 2^20 bytes, "%5.2fKB" below.
std::string SizeText(uint64_t bytes);

}  // namespace orv
