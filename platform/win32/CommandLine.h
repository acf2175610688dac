#pragma once
// Building a Windows command line that hands each argument to the program unchanged.
#include <string>
#include <vector>

namespace platform::win32 {

// The command line for `program` and `args` as the C runtime's and CommandLineToArgvW's
// parsers split it back: each argument is quoted when it holds a space, a tab or a
// quote, or is empty; backslashes are doubled only before a quote. False when a value
// cannot be passed (a zero unit anywhere, or a quote in the program's path, which the
// first-word rule cannot represent).
bool BuildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args,
                      std::wstring* out);

}  // namespace platform::win32
