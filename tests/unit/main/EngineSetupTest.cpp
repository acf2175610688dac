#include "main/EngineSetup.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The engine's values come from the gate configuration and the settings: each limit
// from its own mode's flag and speed.
TEST(EngineSetup, TransferSettingsFollowTheGateConfigurationAndTheLimits) {
    AppContext context;
    context.gate.GateURLs = {"https://gate/"};
    context.gate.DlcURLs = {"https://dlc/"};
    context.gate.TrackURL = "https://track/";
    context.gate.AttributionURL = "https://attribution/";
    context.gate.IpEchoURL = "https://echo/";
    context.gate.CaBundle = "ca.pem";
    context.env.downloadLimit = true;
    context.env.downloadSpeed = 10;
    context.env.predlcLimit = false;
    context.env.predlcSpeed = 20;
    TransferSettings settings = TransferSettingsOf(context);
    EXPECT_EQ(settings.gateURLs, std::vector<std::string>{"https://gate/"});
    EXPECT_EQ(settings.dlcURLs, std::vector<std::string>{"https://dlc/"});
    EXPECT_EQ(settings.trackURL, "https://track/");
    EXPECT_EQ(settings.attributionURL, "https://attribution/");
    EXPECT_EQ(settings.ipEchoURL, "https://echo/");
    EXPECT_EQ(settings.caBundle, "ca.pem");
    EXPECT_EQ(settings.downloadLimit, 10200);  // the whole engine's: 10 x 1020
    EXPECT_EQ(settings.preDownloadLimit, 0);

    context.env.downloadLimit = false;
    context.env.predlcLimit = true;
    settings = TransferSettingsOf(context);
    EXPECT_EQ(settings.downloadLimit, 0);
    EXPECT_EQ(settings.preDownloadLimit, 20400);
}

// The record figures a batch report reads and writes are the context's download record.
TEST(EngineSetup, EventsKeepTheContextsDownloadRecord) {
    AppContext context;
    context.log.downloadSize = 5;
    context.log.downloadSpeed = 6;
    context.log.downloadTime = 7;
    FlowView view;
    ContextTransferEvents events(context, view);
    const DownloadRecordFigures read = events.Record();
    EXPECT_EQ(read.size + read.speed + read.time, 18u);
    events.RecordDownloaded(100);
    EXPECT_EQ(context.log.downloadSize, 100u);
    events.SetRecord(DownloadRecordFigures{1, 2, 3});
    EXPECT_EQ(context.log.downloadSize, 1u);
    EXPECT_EQ(context.log.downloadSpeed, 2u);
    EXPECT_EQ(context.log.downloadTime, 3u);
}

}  // namespace
}  // namespace orv
