#pragma once
// UTF-8 <-> UTF-16 for the wide Windows calls, and a handle that closes itself.
#include <windows.h>

#include <filesystem>
#include <string>

namespace platform::win32 {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring Widen(const std::string& text);
// UTF-16 to UTF-8; lone surrogates become U+FFFD.
std::string Narrow(const std::wstring& text);
std::string Narrow(const wchar_t* text, std::size_t length);

// The path of a UTF-8 path text, as the wide calls take it.
inline std::filesystem::path PathOf(const std::string& text) {
    return std::filesystem::path(Widen(text));
}

// The UTF-8 text of a path.
inline std::string TextOf(const std::filesystem::path& path) {
    return Narrow(path.native());
}

// A kernel handle closed when it goes out of scope. INVALID_HANDLE_VALUE and null
// both mean none.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle = nullptr) {
        if (Valid()) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace platform::win32
