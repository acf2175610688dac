// The replace-mode copy removes its own file also when its arguments are wrong; no
// other executable removes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "selfupdate/SelfReplace.h"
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

}  // namespace
}  // namespace orv
