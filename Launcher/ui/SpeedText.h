#pragma once
// The rules of the settings window's speed fields (KB/s): what a field shows while the
// player types, and the value it commits when it loses the focus or gets Return.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr int32_t kMinSpeedLimit = 100;
inline constexpr int32_t kMaxSpeedLimit = 10240;

// The text a speed field shows after the player changed it to `text`: "" stays "";
// otherwise its digits (anything else, such as pasted text, is dropped) read as a
// decimal number, in plain decimal form, with anything above the maximum shown as the
// maximum. Nothing is committed by this.
std::string TypedSpeedText(const std::string& text);

// The value a speed field commits: an empty field counts as the minimum; the value is
// clamped to the minimum and the maximum.
int32_t CommittedSpeed(const std::string& text);

}  // namespace orv
