#pragma once
// File names of a build folder as a terminal can show them. Plain functions.
#include <string>

namespace orv {

// True when `name` is valid UTF-8 (no stray byte, overlong form or surrogate).
bool IsUtf8Name(const std::string& name);

// `name` with every byte a terminal cannot show as it is written as \xNN: bytes of
// invalid UTF-8 sequences and control characters. Valid characters stay as they are.
std::string ShownName(const std::string& name);

}  // namespace orv
