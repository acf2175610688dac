#pragma once
// The Qt tests draw offscreen. Linux runs pass QT_QPA_PLATFORM; wine drops every
// variable that starts with QT_, so a run under it gets the platform here.
#include <QtGlobal>

namespace orvtest {

// Call before the application object is made.
inline void UseOffscreenQt() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace orvtest
