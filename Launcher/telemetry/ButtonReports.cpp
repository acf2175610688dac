/*
 * Looks a game-button action up in a static table by exact, case-sensitive match; the pointer
 * returned points into that table, so it lives for the whole process and is never to be freed.
 */
#include "telemetry/ButtonReports.h"

namespace orv {

const ButtonReport* ButtonReportOf(const std::string& action) {
    static const struct {
        const char* action;
        ButtonReport report;
    } kReports[] = {
        {"install", {"14", "click_launch_download_game"}},
        {"continue", {"16", "click_launch_continue_download_game"}},
        {"play", {"18", "click_launch_play_game"}},
        {"update", {"20", "click_launch_update_game"}},
    };
    for (const auto& entry : kReports) {
        if (action == entry.action) {
            return &entry.report;
        }
    }
    return nullptr;
}

}  // namespace orv
