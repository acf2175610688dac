// The disk-space check of game updates.
#include <cstdio>

#include "app/AppContext.h"
#include "platform/Disk.h"
#include "update/CheckVersionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"

namespace orv {

namespace {

// The required space as the player sees it: "%5.2fG" of the GiB count.
std::string RequiredSpaceText() {
    char text[32];
    std::snprintf(text, sizeof(text), "%5.2fG", double(kRequiredUpdateSpace) / double(1u << 30));
    return text;
}

bool AvailableSpace(Flow& flow, const std::string& path, uint64_t* available) {
    const FlowHooks& hooks = flow.Context().Hooks();
    if (hooks.diskSpace) {
        return hooks.diskSpace(path, available);
    }
    uint64_t total = 0;
    return platform::DiskSpace(path, &total, available);
}

// One volume: passes when it has the space or cannot be measured (after a notice);
// otherwise asks the question naming the volume and fails.
bool CheckVolume(Flow& flow, const std::string& path, const std::function<void()>& onContinue) {
    AppContext& context = flow.Context();
    uint64_t available = 0;
    if (!AvailableSpace(flow, path, &available)) {
        MessageBoxRequest notice;
        notice.titleId = "STRING_ERROR_NOTICE";
        notice.contentId = "STRING_ERROR_INVALID_DISKSPACE";
        notice.yesButtonId = "STRING_CONFIRM";
        flow.View().ShowMessageBox(std::move(notice));
        return true;
    }
    if (available >= kRequiredUpdateSpace) {
        return true;
    }
    MessageBoxRequest question;
    question.titleId = "STRING_ERROR_NOTICE";
    question.contentId = "STRING_ERROR_NEED_DISKSPACE_R";
    question.contentParams = {{"p1", platform::MountPoint(path)}, {"p2", RequiredSpaceText()}};
    question.noButtonId = "STRING_CANCEL";
    question.yesButtonId = "STRING_DOWNLOAD_CONTINUE";
    question.answer = [&context, onContinue](bool yes) {
        if (yes) {
            context.PostToWorker(onContinue);
        }
    };
    flow.View().ShowMessageBox(std::move(question));
    return false;
}

}  // namespace

bool CheckUpdateSpace(Flow& flow, std::function<void()> onContinue) {
    return CheckVolume(flow, GameFolder(flow), onContinue) && CheckVolume(flow, ".", onContinue);
}

}  // namespace orv
