#pragma once
// The reports that stand for a game-button action (a click or the automatic action in
// its place): the launcher-detail action id and the attribution event.
#include <string>

namespace orv {

struct ButtonReport {
    const char* actionId;
    const char* event;
};

// The reports of the game-button action "install", "play", "continue" or "update";
// null for any other action.
const ButtonReport* ButtonReportOf(const std::string& action);

}  // namespace orv
