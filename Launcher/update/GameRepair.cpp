#include "update/GameRepair.h"

#include <cstdio>

#include "app/AppContext.h"
#include "base/PathUtil.h"
#include "manifest/VersionMap.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"

namespace orv {

void ForgetInstalledMap(Flow& flow) {
    const std::string game = GameFolder(flow);
    for (const auto& pair : flow.Context().fileNamePairs) {
        std::remove(JoinPath(game, pair.second).c_str());
    }
    flow.repairGame = true;
}

void StartRepair(Flow& flow) {
    ForgetInstalledMap(flow);
    flow.StartFlow(kGameFlow);
}

}  // namespace orv
