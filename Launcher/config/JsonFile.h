#pragma once
// Reading and writing the launcher's JSON files.
#include <json/value.h>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr uint64_t kMaxJsonFileBytes = uint64_t(16) << 20;

// Parses JSON text with the library's default reader settings (comments and trailing
// commas allowed, a leading byte-order mark skipped). False on any parse error, with
// the parser's messages in *errors when given.
bool ParseJson(const std::string& text, Json::Value* root, std::string* errors = nullptr);

// Reads the whole file (at most kMaxJsonFileBytes) and parses it. False when it
// cannot be read, is larger, or does not parse.
bool ReadJsonFile(const std::string& path, Json::Value* root);

// Serialises with the stream writer's defaults and one tab of indentation: non-ASCII
// characters as \u escapes, object keys in ascending byte order.
std::string StyledJson(const Json::Value& value);

// StyledJson written as a record (WriteRecordFile): a crash leaves the old text or the
// new one, never a truncated file. False when it cannot be written.
bool WriteJsonFile(const std::string& path, const Json::Value& value);

// The member as a list of strings: an array gives each element converted to a
// string, in order; any other non-null value gives itself as one string; a missing
// or null member gives nothing. Elements that cannot be converted (objects, arrays)
// are skipped.
std::vector<std::string> StringList(const Json::Value& member);

// The member `key` of `object`; the null value when the key is missing or `object` is
// not an object (the library's own lookup throws on non-objects).
const Json::Value& MemberOf(const Json::Value& object, const char* key);

}  // namespace orv
