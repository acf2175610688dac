#include "platform/win32/CommandLine.h"

namespace platform::win32 {
namespace {

void AppendQuoted(const std::wstring& arg, std::wstring* out) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        *out += arg;
        return;
    }
    *out += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Each backslash before a quote is doubled, and the quote escaped.
            out->append(backslashes * 2 + 1, L'\\');
        } else {
            out->append(backslashes, L'\\');
        }
        backslashes = 0;
        *out += c;
    }
    // Backslashes before the closing quote are doubled, so they do not escape it.
    out->append(backslashes * 2, L'\\');
    *out += L'"';
}

}  // namespace

bool BuildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args,
                      std::wstring* out) {
    // The first word ends at the next quote without escapes: a quote in it cannot be
    // represented, and neither can a zero unit anywhere.
    if (program.empty() || program.find_first_of(std::wstring(L"\"\0", 2)) != std::wstring::npos) {
        return false;
    }
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& arg : args) {
        if (arg.find(L'\0') != std::wstring::npos) {
            return false;
        }
        line += L' ';
        AppendQuoted(arg, &line);
    }
    *out = std::move(line);
    return true;
}

}  // namespace platform::win32
