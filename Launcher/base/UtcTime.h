#pragma once
// Calendar fields of a UTC time, computed from the civil calendar alone, so every
// system gives the same answer without its C library's time-zone calls.
#include <cstdint>
#include <ctime>

namespace orv {

// Fills the std::tm fields of `seconds` since 1970-01-01 00:00:00 UTC (tm_isdst 0).
// False for a time outside the years 1 to 9999.
bool UtcParts(int64_t seconds, std::tm* parts);

}  // namespace orv
