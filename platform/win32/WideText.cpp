/*
 * Converts between UTF-8 and UTF-16 in two calls each: the first measures the result, and the
 * second fills a string of that size. Empty input, input longer than INT_MAX units or a failed
 * measure gives an empty string.
 */
#include "platform/win32/WideText.h"

#include <climits>

namespace platform::win32 {

std::wstring Widen(const std::string& text) {
    // The converters take an int length, so longer text is refused rather than cut short.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::wstring out(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), units);
    return out;
}

std::string Narrow(const wchar_t* text, std::size_t length) {
    if (length == 0 || length > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, size, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string Narrow(const std::wstring& text) {
    return Narrow(text.data(), text.size());
}

}  // namespace platform::win32
