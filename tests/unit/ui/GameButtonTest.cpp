// The game button's text, state and asset page for each situation of the flow and
// the game folder.
#include <gtest/gtest.h>

#include "app/FlowKinds.h"
#include "ui/GameButton.h"

namespace orv {
namespace {

// Table test: each row gives the facts handed to GameButtonFor and the whole row expected back, so
// a new situation is added as one more entry.
TEST(GameButton, RowsFollowTheFlowAndTheGameFolder) {
    struct Case {
        const char* what;
        GameButtonFacts facts;
        const char* textId;
        bool enabled;
        int page;
        // Whether and how the button starts work by itself: none, continue an interrupted
        // download, or update.
        GameAutoStart autoStart;
    };
    // The first two facts pair a state number with a flow kind (kGameFlow or kLauncherFlow). Rows
    // giving six values leave the seventh to its default; the running rows set it, and "game
    // client running" differs from "newer version" only there, turning an update into a disabled
    // STRING_GAME_RUNNING. Every launcher-flow row expects an empty text id and a disabled button.
    const Case cases[] = {
        {"nothing installed",
         {0, 0, false, false, false, false},
         "STRING_GET_GAME",
         true,
         kAssetPageSetup,
         GameAutoStart::kNone},
        {"interrupted download",
         {0, 0, true, true, true, false},
         "STRING_DOWNLOAD_CONTINUE",
         true,
         kAssetPageDownload,
         GameAutoStart::kContinue},
        {"interrupted before the client came",
         {0, 0, false, true, false, false},
         "STRING_DOWNLOAD_CONTINUE",
         true,
         kAssetPageDownload,
         GameAutoStart::kContinue},
        {"game client running",
         {7, kGameFlow, true, false, true, false, true},
         "STRING_GAME_RUNNING",
         false,
         kAssetPageNone,
         GameAutoStart::kNone},
        {"game client running over an interrupted download",
         {7, kGameFlow, true, true, false, false, true},
         "STRING_GAME_RUNNING",
         false,
         kAssetPageNone,
         GameAutoStart::kNone},
        {"launcher check while the client runs",
         {1, kLauncherFlow, true, false, false, false, true},
         "",
         false,
         kAssetPageCheck,
         GameAutoStart::kNone},
        {"newer version",
         {7, kGameFlow, true, false, true, false},
         "STRING_UPDATE_GAME",
         true,
         kAssetPageNone,
         GameAutoStart::kUpdate},
        {"up to date",
         {7, kGameFlow, true, false, false, false},
         "STRING_START_GAME",
         true,
         kAssetPageNone,
         GameAutoStart::kNone},
        {"game exception state",
         {8, kGameFlow, true, false, false, false},
         "STRING_START_GAME",
         true,
         kAssetPageNone,
         GameAutoStart::kNone},
        {"game check",
         {2, kGameFlow, true, false, false, false},
         "STRING_START_GAME",
         false,
         kAssetPageCheck,
         GameAutoStart::kNone},
        {"game download",
         {5, kGameFlow, false, true, true, false},
         "STRING_START_GAME",
         false,
         kAssetPageDownload,
         GameAutoStart::kNone},
        {"game download paused",
         {5, kGameFlow, true, false, false, true},
         "STRING_DLC_PAUSED",
         false,
         kAssetPageDownload,
         GameAutoStart::kNone},
        {"launcher prepare",
         {1, kLauncherFlow, true, false, false, false},
         "",
         false,
         kAssetPageCheck,
         GameAutoStart::kNone},
        {"launcher exception",
         {8, kLauncherFlow, false, false, false, false},
         "",
         false,
         kAssetPageDownload,
         GameAutoStart::kNone},
    };
    // `what` is streamed into every failed check, so a failure names its row.
    for (const Case& c : cases) {
        const GameButtonRow row = GameButtonFor(c.facts);
        EXPECT_EQ(row.textId, c.textId) << c.what;
        EXPECT_EQ(row.enabled, c.enabled) << c.what;
        EXPECT_EQ(row.page, c.page) << c.what;
        EXPECT_EQ(row.autoStart, c.autoStart) << c.what;
        // Only the paused text keeps a literal text of the button.
        EXPECT_EQ(row.keepLiteral, row.textId == "STRING_DLC_PAUSED") << c.what;
        // Only an interrupted download, not being continued, shows as stopped.
        EXPECT_EQ(row.downloadStopped, row.textId == "STRING_DOWNLOAD_CONTINUE") << c.what;
    }
}

}  // namespace
}  // namespace orv
