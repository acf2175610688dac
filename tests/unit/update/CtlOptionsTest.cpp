/*
 * Drives ParseCtlOptions over a table of argument lists. Each case states whether parsing succeeds
 * and, on success, the command and the yes, full and help flags expected. A failed parse must
 * leave a non-empty error text.
 */
#include "CtlOptions.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CtlOptions, CommandsFlagsAndUsageErrors) {
    // full and help default to false, so most rows give only the args, ok, command and yes.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        CtlCommand command;
        bool yes;
        bool full = false;
        bool help = false;
    };
    // --dir needs a value and is accepted only with install, --full only with repair. Two
    // commands, or an unknown word, fail. A help flag anywhere succeeds with kNone, even beside an
    // unknown word or a bare --dir.
    const Case cases[] = {
        {{"status"}, true, CtlCommand::kStatus, false},
        {{"--yes", "update"}, true, CtlCommand::kUpdate, true},
        {{"install", "--dir", "/g"}, true, CtlCommand::kInstall, false},
        {{"repair", "-y"}, true, CtlCommand::kRepair, true},
        {{"launcher-update"}, true, CtlCommand::kLauncherUpdate, false},
        {{}, false, CtlCommand::kNone, false},
        {{"predownload"}, true, CtlCommand::kPreDownload, false},
        {{"play"}, true, CtlCommand::kPlay, false},
        {{"dance"}, false, CtlCommand::kNone, false},
        {{"play", "--dir", "/g"}, false, CtlCommand::kNone, false},
        {{"update", "--dir", "/g"}, false, CtlCommand::kNone, false},
        {{"install", "--dir"}, false, CtlCommand::kNone, false},
        {{"status", "update"}, false, CtlCommand::kNone, false},
        {{"repair", "--full"}, true, CtlCommand::kRepair, false, true},
        {{"status", "--full"}, false, CtlCommand::kNone, false},
        // The usage alone, whatever else is there.
        {{"--help"}, true, CtlCommand::kNone, false, false, true},
        {{"status", "-y", "-h"}, true, CtlCommand::kNone, false, false, true},
        {{"--help", "dance", "--dir"}, true, CtlCommand::kNone, false, false, true},
    };
    for (const Case& c : cases) {
        CtlOptions options;
        std::string error;
        const bool ok = ParseCtlOptions(c.args, &options, &error);
        EXPECT_EQ(ok, c.ok) << testing::PrintToString(c.args);
        if (ok) {
            EXPECT_EQ(options.command, c.command);
            EXPECT_EQ(options.yes, c.yes);
            EXPECT_EQ(options.full, c.full);
            EXPECT_EQ(options.help, c.help);
        } else {
            // On failure only the error text is checked, not the fields of options.
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace orv
