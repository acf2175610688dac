#include "update/EnterGameState.h"

#include "app/AppContext.h"
#include "app/Messages.h"

namespace orv {

void EnterGameState::Enter(State*) {
    AppContext::Instance().SendToMainWindow(MSG_REFRESH, 0, 0);
    result = 0;
}

}  // namespace orv
