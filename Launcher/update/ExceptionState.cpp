#include "update/ExceptionState.h"
#include "update/Flow.h"

#include "app/AppContext.h"
#include "app/Messages.h"
#include "update/FlowErrors.h"

namespace orv {

ExceptionState::ExceptionState(int32_t code, const std::string& message, const std::string& detail,
                               bool retry)
    : State(kGameFlow), canRetry(retry) {
    errorCode = code;
    errorMessage = message;
    errorDetail = detail;
}

void ExceptionState::Enter(State*) {
    AppContext& context = flow().Context();
    // Set before the refresh, so that the view's snapshot already holds back the
    // automatic update and continue.
    flow().errorShown = true;
    flow().Refresh();
    if (!canRetry) {
        return;
    }
    ShowErrorDialog(flow(), *this, "STRING_CANCEL", "STRING_ERROR_RETRY", [&context](bool yes) {
        if (yes) {
            context.StartGameUpdate(true, true);
        }
    });
}

}  // namespace orv
