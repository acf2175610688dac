// The pre-download panel's requests on the worker: the player's choices change there,
// the download page's button pauses and resumes a running download and starts one
// otherwise, and only the confirmed first start sends its report.
#include <gtest/gtest.h>

#include "app/FlowHooks.h"
#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/TempDir.h"
#include "update/PreDownload.h"

namespace orv {
namespace {

constexpr int32_t kDownloading = 5;

TEST(PreDownloadRequest, StartsPausesAndReportsAsThePlayerChose) {
    orvtest::TempDir folder;
    orvtest::CurrentDir inside(folder.path());
    std::vector<std::string> reports;
    FlowHooks hooks;
    hooks.flowReport = [&](const std::string& report, const std::string&, const std::string&) {
        reports.push_back(report);
    };
    orvtest::FlowHarness harness(hooks);
    Flow& flow = harness.flow;

    // A start after the confirmation: wanted, not paused, the state runs, one report.
    flow.preDownloadPaused = true;
    HandlePreDownloadRequest(flow, kPreDownloadConfirmed);
    ASSERT_NE(flow.PreDownload(), nullptr);
    EXPECT_TRUE(flow.preDownloadWanted);
    EXPECT_FALSE(flow.preDownloadPaused);
    EXPECT_TRUE(harness.view.Got("page 2 0"));
    EXPECT_EQ(reports, std::vector<std::string>{"pre_install"});

    // While it downloads, the button toggles the transfers' pause and the flag follows.
    flow.PublishPreDownloadPhase(kDownloading);
    HandlePreDownloadRequest(flow, kPreDownloadButton);
    EXPECT_TRUE(harness.engine.Files().Paused());
    EXPECT_TRUE(flow.preDownloadPaused);
    HandlePreDownloadRequest(flow, kPreDownloadButton);
    EXPECT_FALSE(harness.engine.Files().Paused());
    EXPECT_FALSE(flow.preDownloadPaused);
    EXPECT_NE(flow.PreDownload(), nullptr);

    // Without a running download the button starts one; a resume sends no report.
    flow.StopPreDownload(true);
    flow.preDownloadWanted = false;
    flow.preDownloadPaused = true;
    HandlePreDownloadRequest(flow, kPreDownloadButton);
    EXPECT_NE(flow.PreDownload(), nullptr);
    EXPECT_TRUE(flow.preDownloadWanted);
    EXPECT_FALSE(flow.preDownloadPaused);
    flow.StopPreDownload(true);
    HandlePreDownloadRequest(flow, kPreDownloadResume);
    EXPECT_NE(flow.PreDownload(), nullptr);
    EXPECT_EQ(reports.size(), 1u);

    // Unknown requests change nothing.
    flow.StopPreDownload(true);
    flow.preDownloadWanted = false;
    HandlePreDownloadRequest(flow, 77);
    EXPECT_EQ(flow.PreDownload(), nullptr);
    EXPECT_FALSE(flow.preDownloadWanted);
}

TEST(PreDownloadRequest, BegunIsWhereTheTemporaryMapOfThatVersionLies) {
    orvtest::TempDir folder;
    orvtest::CurrentDir inside(folder.path());
    EXPECT_FALSE(PreDownloadStarted("10077_1_3"));
    CreateDirectories("update/predownload/10077_1_3");
    EXPECT_FALSE(PreDownloadStarted("10077_1_3"));
    ASSERT_TRUE(
        WriteWholeFile("update/predownload/10077_1_3/tmp_predownload_version_map.txt", "{}"));
    EXPECT_TRUE(PreDownloadStarted("10077_1_3"));
    EXPECT_FALSE(PreDownloadStarted("10077_1_4"));
    // A version that cannot name a folder is never begun.
    EXPECT_FALSE(PreDownloadStarted(""));
    EXPECT_FALSE(PreDownloadStarted("../predownload/10077_1_3"));
}

}  // namespace
}  // namespace orv
