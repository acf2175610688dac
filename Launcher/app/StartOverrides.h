#pragma once
// Values the command line sets for this run, before any thread starts.
#include <string>

namespace orv {

struct StartOverrides {
    std::string language;    // a language code; "" when not set
    std::string platform;    // replaces the platform word of the game start
    std::string textOption;  // decides text anti-aliasing with the fonts
};

}  // namespace orv
