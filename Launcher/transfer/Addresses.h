#pragma once
// Base addresses of the directory service and the file servers, and how a path is
// joined to one. Plain functions.
#include <string>
#include <vector>

namespace orv {

// `path` alone when `base` is empty; base + path when base ends with '/'; otherwise
// base + "/" + path.
std::string JoinUrl(const std::string& base, const std::string& path);

// `path` with each of its '/'-separated components percent-encoded by libcurl (every
// byte but letters, digits and "-._~"), so a file name with a space, '#' or '?' names
// that file on the server. Empty when libcurl cannot allocate.
std::string EscapeUrlPath(const std::string& path);

// The built-in endpoints are build settings (CMake cache variables of this folder,
// compiled in through a generated header); these are the only functions that read them.

// The built-in directory-service addresses: the regional address twice, then the
// global one.
std::vector<std::string> BuiltInGateAddresses();

// The built-in tracking URL with its access token as the query "token=...", the
// attribution URL, and the public IP-echo URL. The tracking URL holds a secret: it is
// sent only as the report address and never written to a log.
std::string BuiltInTrackUrl();
std::string BuiltInAttributionUrl();
std::string BuiltInIpEchoUrl();

}  // namespace orv
