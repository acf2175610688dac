// The replace-mode copy removes its own file also when its arguments are wrong; no
// other executable removes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "selfupdate/SelfReplace.h"
#include "selfupdate/StagedUpdates.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"

namespace orv {
namespace {

TEST(SelfReplace, WrongArgumentsStillRemoveTheCopyAndTouchNothingElse) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    const std::string copy = dir / kLauncherCopyName;
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"update/launcher.exe", "launcher.exe"}, {"a", "b", "c", "d"}};
    for (const auto& arguments : wrong) {
        std::ofstream(copy) << "copy";
        std::ofstream("launcher.exe") << "installed";
        std::filesystem::create_directories("update");
        std::ofstream("update/launcher.exe") << "staged";
        RunReplaceMode(arguments, 0, copy);
        EXPECT_FALSE(std::filesystem::exists(copy)) << arguments.size();
        std::ifstream installed("launcher.exe");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installed), {}), "installed");
    }
}

// Started in replace mode under any other name (the installed launcher run by hand),
// the executable keeps its file.
TEST(SelfReplace, OnlyTheCopyRemovesItself) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    const std::string installed = dir / kLauncherName;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"", "", ""}}) {
        std::ofstream(installed) << "installed";
        RunReplaceMode(arguments, 0, installed);
        EXPECT_TRUE(std::filesystem::exists(installed)) << arguments.size();
    }
}

// The waiting launcher map is installed only when the staged executable was: a missing
// one (or one that cannot be copied) keeps the installed map, which then still names
// the old executable, so the next launcher flow stages the new one again.
TEST(SelfReplace, WaitingMapFollowsTheExecutableCopy) {
    for (const bool staged : {true, false}) {
        orvtest::TempDir dir;
        orvtest::CurrentDir inside(dir.path());
        const std::string copy = dir / kLauncherCopyName;
        std::ofstream(copy) << "copy";
        std::ofstream("launcher.exe") << "installed";
        std::ofstream("launcher_version_map.txt") << "old map";
        std::filesystem::create_directories("update");
        std::ofstream(std::string("update/") + kStagedLauncherMap) << "new map";
        if (staged) {
            std::ofstream("update/launcher.exe") << "staged";
        }
        RunReplaceMode({"./update/launcher.exe", "./launcher.exe", ""}, 0, copy);
        std::ifstream exe("launcher.exe");
        std::ifstream map("launcher_version_map.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exe), {}),
                  staged ? "staged" : "installed");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(map), {}),
                  staged ? "new map" : "old map");
        EXPECT_FALSE(std::filesystem::exists(std::string("update/") + kStagedLauncherMap));
    }
}

}  // namespace
}  // namespace orv
