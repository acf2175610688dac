#pragma once
// The message shown when a volume has too little free space.
#include <cstdint>
#include <string>

namespace orv {

// "not enough space on VOLUME (need X, free Y)" with X and Y as "1.50 GiB" style sizes
// (binary units, two decimals; bytes below 1 KiB as "512 B").
std::string NotEnoughSpaceText(const std::string& volume, uint64_t need, uint64_t available);

// A size in binary units for messages: "512 B", "1.00 KiB", "3.25 MiB", "1.50 GiB".
std::string ReadableSize(uint64_t bytes);

}  // namespace orv
