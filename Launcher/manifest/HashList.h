#pragma once
// The SHA-256 list published beside a signed version map or patch list: one line per
// file, "<64 lower-case hex digits><two spaces><name>\n" (the layout sha256sum writes),
// names sorted in byte order. Plain functions.
#include <map>
#include <string>

namespace orv {

// Name -> SHA-256 (64 lower-case hexadecimal digits).
using HashList = std::map<std::string, std::string>;

// Largest list text accepted (bytes); a longer one is refused unread.
inline constexpr size_t kMaxHashListBytes = size_t(32) << 20;

// The SHA-256 of `name` in `list`, or "" when it has none.
std::string SignedHashOf(const HashList& list, const std::string& name);

// The text of `list`, one line per name in byte order.
std::string HashListText(const HashList& list);

// Parses a list text into *list (emptied first). False with *error set when the text
// is too long, a line is not "<hash>  <name>", a name is empty or holds a control
// character, a name appears twice, or the text does not end with a line break.
bool ParseHashList(const std::string& text, HashList* list, std::string* error);

}  // namespace orv
