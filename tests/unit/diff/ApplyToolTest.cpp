// orv-apply leaves no output behind when a patch fails, and an existing NEW untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "unit/patch/PatchBuilder.h"

namespace {

namespace fs = std::filesystem;

int RunApply(const std::string& arguments) {
    const int status = std::system((std::string(ORV_APPLY_EXE) + " " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ApplyTool, FailedPatchLeavesNoOutput) {
    orvtest::TempDir dir;
    const std::string old = dir / "old";
    const std::string patch = dir / "patch";
    orvtest::WriteFile(old, std::string(1000, 'o'));
    // A 1 MB new file whose second tuple copies more extra bytes than there are.
    const int64_t size = 1 << 20;
    orvtest::WriteFile(patch, orvtest::Container(orvtest::Image(
                                  {{size / 2, 0, 0}, {0, size / 2, 0}},
                                  std::string(size_t(size / 2), '\0'), "short", size)));
    for (const char* flag : {"", "--in-memory "}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(RunApply(flag + old + " " + (dir / "new") + " " + patch + " 2>/dev/null"), 1);
        EXPECT_FALSE(fs::exists(dir / "new"));
        orvtest::WriteFile(dir / "kept", "kept");
        EXPECT_EQ(RunApply(flag + old + " " + (dir / "kept") + " " + patch + " 2>/dev/null"), 1);
        EXPECT_EQ(orvtest::ReadFile(dir / "kept"), "kept");
        // Nothing else in the folder: old, patch and kept.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    }

    // A good patch still lands at NEW.
    orvtest::WriteFile(patch, orvtest::Container(orvtest::Image({{0, 3, 0}}, "", "new", 3)));
    EXPECT_EQ(RunApply(old + " " + (dir / "new") + " " + patch), 0);
    EXPECT_EQ(orvtest::ReadFile(dir / "new"), "new");
}

}  // namespace
