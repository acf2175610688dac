#pragma once
// Base addresses of the directory service and the file servers, and how a path is
// joined to one. Plain functions.
#include <string>
#include <vector>

namespace orv {

// `path` alone when `base` is empty; base + path when base ends with '/'; otherwise
// base + "/" + path.
std::string JoinUrl(const std::string& base, const std::string& path);

// The built-in directory-service addresses: the regional address twice, then the
// global one.
std::vector<std::string> BuiltInGateAddresses();

// The built-in tracking URL (the access token is a build setting) and attribution URL.
std::string BuiltInTrackUrl();
std::string BuiltInAttributionUrl();

}  // namespace orv
