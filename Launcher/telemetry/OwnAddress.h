#pragma once
// The public address learned from an IP-echo answer.
#include <string>

namespace orv {

// The public address an IP-echo answer gives: every white-space character removed.
// Empty when the request failed (`code` negative), when nothing remains, or when what
// remains is longer than an address can be (the answer is outside input).
std::string EchoedAddress(int code, const std::string& body);

}  // namespace orv
