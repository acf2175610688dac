#pragma once
// How the update flow shows its errors: the error dialog of the game flow and the
// dump of answers too long to show. Worker thread.
#include <functional>
#include <string>

#include "update/State.h"

namespace orv {

class Flow;

// Longest answer body shown as an error detail; longer ones go to the dump file.
inline constexpr size_t kMaxShownBody = 128;

// The dialog's detail text: the decimal error code and a line feed when the code is
// not 0, the message, then "(" + detail + ")" when there is a detail.
std::string ErrorDialogText(const State& state);

// Sends the "exception" report, sets the error-shown flag and asks the UI thread for
// the error box with the given button ids; `answer` gets true for the yes button.
void ShowErrorDialog(Flow& flow, const State& state, const std::string& noButtonId,
                     const std::string& yesButtonId, std::function<void(bool yes)> answer);

// The error detail for an unusable answer `body`: the body itself when it is at most
// kMaxShownBody bytes; otherwise the body is written to "response.txt" in the
// exception folder (replacing it) and a note naming that file is returned.
std::string ResponseDetail(const std::string& body);

}  // namespace orv
