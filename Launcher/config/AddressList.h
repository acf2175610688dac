#pragma once
// Content-network addresses from a directory answer. The answer comes from the network,
// so an address is used only when it is a well-formed http or https URL: anything else
// would become a host name or a bare path that the engine looks up and connects to.
#include <string>
#include <vector>

#include <json/json.h>

namespace orv {

// True when `text` is "http://" or "https://" (any case) followed by a non-empty host,
// with no white space or control character anywhere.
bool IsWebAddress(const std::string& text);

// The addresses of `member`: one string or an array of strings, each a web address.
// False with *error naming `key` when the member is missing, of another JSON type,
// empty, or holds anything that is not a web address; *addresses is then empty.
bool AddressList(const Json::Value& member, const char* key, std::vector<std::string>* addresses,
                 std::string* error);

}  // namespace orv
