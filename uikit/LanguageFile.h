#pragma once
// The line format of the language files ("lang/<code>.ini", UTF-8 without a byte-order
// mark): "ID = text" defines a text; blank lines, comment lines (starting with ';' and
// holding no '=') and lines with more than one '=' define nothing.
#include <map>
#include <string>
#include <string_view>

namespace uikit {

// True when `line` splits at '=' into exactly two parts; *id and *text are then those
// parts with leading and trailing spaces and control characters removed. "ID =" defines
// an empty text. Escapes stay as written (they are turned at lookup).
bool ParseLanguageLine(std::string_view line, std::string* id, std::string* text);

// Every definition of a whole file (lines end at '\n'); a later line of the same id
// replaces an earlier one.
std::map<std::string, std::string> ParseLanguageFile(std::string_view fileText);

}  // namespace uikit
