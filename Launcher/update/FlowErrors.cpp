/*
 * Builds the error dialog's text from a state's code, message and detail, reports it and asks the
 * view for the box, and turns overlong response bodies into a dump file plus a note.
 */
#include "update/FlowErrors.h"

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "update/Flow.h"

namespace orv {

std::string ErrorDialogText(const State& state) {
    std::string text = state.errorMessage;
    // Example: code 404 with message "Not found" gives "404\nNot found"; code 0 leaves the message
    // as it is.
    if (state.errorCode != 0) {
        text = std::to_string(state.errorCode) + "\n" + text;
    }
    if (!state.errorDetail.empty()) {
        text += "(" + state.errorDetail + ")";
    }
    return text;
}

void ShowErrorDialog(Flow& flow, const State& state, const std::string& noButtonId,
                     const std::string& yesButtonId, std::function<void(bool yes)> answer) {
    AppContext& context = flow.Context();
    const std::string text = ErrorDialogText(state);
    if (context.Hooks().flowReport) {
        context.Hooks().flowReport("launcher", "exception", text);
    }
    // Set before the box is requested, so the flag already holds when a view answers at once.
    flow.errorShown = true;
    MessageBoxRequest box;
    box.titleId = "STRING_ERROR_NOTICE";
    box.contentId = "STRING_ERROR_UPDATE";
    box.detail = text;
    box.noButtonId = noButtonId;
    box.yesButtonId = yesButtonId;
    box.answer = std::move(answer);
    flow.View().ShowMessageBox(std::move(box));
}

std::string ResponseDetail(const std::string& body) {
    // A body of exactly kMaxShownBody (128) bytes is still shown inline; 129 bytes go to the file.
    if (body.size() <= kMaxShownBody) {
        return body;
    }
    CreateDirectories(kExceptionFolder);
    WriteWholeFile(JoinPath(kExceptionFolder, "response.txt"), body);
    return "The information has been saved to file:exception/response.txt";
}

}  // namespace orv
