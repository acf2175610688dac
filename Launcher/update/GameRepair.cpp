/*
 * Starts and reports a repair. ForgetInstalledMap deletes each pair's second-name file, sets the
 * repair flag and zeroes both counters. StartRepair then adds a game flow, CountRepair records
 * that flow's version check, and ShowRepairResult reports the two counters in one of two notices.
 */
#include "update/GameRepair.h"

#include <cstdio>
#include <string>

#include "app/AppContext.h"
#include "base/PathUtil.h"
#include "manifest/VersionMap.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/FlowView.h"

namespace orv {

void ForgetInstalledMap(Flow& flow) {
    const std::string game = GameFolder(flow);
    for (const auto& pair : flow.Context().fileNamePairs) {
        // The result of std::remove is ignored, so a pair whose file is already gone is no
        // failure.
        std::remove(JoinPath(game, pair.second).c_str());
    }
    flow.repairGame = true;
    flow.repairChecked = 0;
    flow.repairFetched = 0;
}

void StartRepair(Flow& flow) {
    ForgetInstalledMap(flow);
    flow.StartFlow(kGameFlow);
}

void CountRepair(Flow& flow, const VersionMap& remote, const VersionMap& update) {
    // The version key entry of the remote map names no file, so a remote map of 101 entries
    // including it counts 100 checked.
    flow.repairChecked = int32_t(remote.size() - remote.count(kVersionKey));
    flow.repairFetched = int32_t(update.size());
}

void ShowRepairResult(Flow& flow) {
    MessageBoxRequest box;
    box.titleId = "STRING_NOTICE";
    box.yesButtonId = "STRING_CONFIRM";
    if (flow.repairFetched == 0) {
        box.contentId = "STRING_REPAIR_ALL_INTACT";
        box.contentParams = {{"p1", std::to_string(flow.repairChecked)}};
    } else {
        box.contentId = "STRING_REPAIR_FILES_FETCHED";
        box.contentParams = {{"p1", std::to_string(flow.repairFetched)},
                             {"p2", std::to_string(flow.repairChecked)}};
    }
    flow.View().ShowMessageBox(box);
}

}  // namespace orv
