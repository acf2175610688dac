// One checker over many names: the folder memory must not change a verdict.
#include "manifest/MapPathChecker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "manifest/MapPath.h"
#include "support/TempDir.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A game folder reached through a link, with links inside it that stay, that lead out,
// that dangle, and one that leads back to the folder itself.
class MapPathCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // real_ takes the canonical form of the temp folder, so that links or odd spellings in the
        // temp path itself do not make RealBase or the resolved paths differ from what the cases
        // expect. The game folder is then reached only through the "via" link.
        real_ = fs::weakly_canonical(dir_.path()).string() + "/game";
        fs::create_directories(real_ + "/inner");
        fs::create_directories(dir_ / "outside");
        std::ofstream(dir_ / "outside/secret") << "x";
        std::ofstream(real_ + "/inner/real") << "x";
        std::error_code linked;
        // The error_code overload reports a failure instead of throwing, so a platform without
        // folder links skips the test here. The later link calls throw on failure, since by then
        // links are known to work.
        fs::create_directory_symlink(real_, dir_ / "via", linked);
        if (linked) {
            GTEST_SKIP() << "no folder links here (wine has none): " << linked.message();
        }
        // escape leads outside, alias stays inside, and self leads back to the game folder. So
        // "self" alone resolves to the base itself, which is not below it and is refused, while
        // "self/file" resolves below it and passes.
        fs::create_directory_symlink(dir_ / "outside", real_ + "/escape");
        fs::create_directory_symlink(real_ + "/inner", real_ + "/alias");
        fs::create_directory_symlink(real_, real_ + "/self");
        fs::create_symlink(dir_ / "outside/secret", real_ + "/inner/out.lnk");
        fs::create_symlink(real_ + "/inner/real", real_ + "/inner/in.lnk");
        fs::create_symlink(dir_ / "outside/gone", real_ + "/dangling");
        // The relative target is read from inner, so inner/up leads to real_/escape and on to
        // outside. "inner/up/secret" and "alias/up/new" both follow this chain out and are
        // refused.
        fs::create_directory_symlink("../escape", real_ + "/inner/up");
    }

    orvtest::TempDir dir_;
    std::string real_;
};

TEST_F(MapPathCheckerTest, SameVerdictsAsOneNameAtATime) {
    const struct {
        const char* name;
        const char* real;  // below the real game folder; nullptr: refused
    } cases[] = {
        {"file", "/file"},
        {"inner/new/deeper/file", "/inner/new/deeper/file"},
        {"alias/real", "/inner/real"},
        {"alias/new", "/inner/new"},
        {"inner/in.lnk", "/inner/real"},
        {"self/file", "/file"},
        {"escape/file", nullptr},
        {"escape", nullptr},
        {"inner/out.lnk", nullptr},
        {"alias/out.lnk", nullptr},
        {"dangling", nullptr},
        {"dangling/file", nullptr},
        {"inner/up/secret", nullptr},
        {"alias/up/new", nullptr},
        {"self", nullptr},
        {"../game/file", nullptr},
    };
    // Joined results keep this linked spelling, while real results must use real_.
    const std::string base = dir_ / "via";
    MapPathChecker checker(base);
    EXPECT_EQ(checker.RealBase(), real_);
    // Twice over: the second pass answers from the folder memory.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", pass " + std::to_string(pass));
            std::string joined;
            std::string real;
            std::string error;
            // On success Check fills joined, the link-free real path and no error. On refusal it
            // fills only the error.
            const bool ok = checker.Check(c.name, &joined, &error, &real);
            EXPECT_EQ(ok, c.real != nullptr) << error;
            // Each verdict must equal the one-name ResolveMapPath answer for the same base and
            // name, on both passes.
            EXPECT_EQ(ResolveMapPath(base, c.name, nullptr, nullptr), ok);
            if (ok) {
                EXPECT_EQ(joined, base + "/" + c.name);
                // For example, "alias/new" gives real_ + "/inner/new": alias resolves to the
                // existing inner, and the missing last part is appended unchanged.
                EXPECT_EQ(real, real_ + c.real);
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

// Below a folder that does not exist nothing is looked at, and nothing can exist.
TEST_F(MapPathCheckerTest, TellsWhenAFolderOnTheWayIsMissing) {
    MapPathChecker checker(dir_ / "via");
    const struct {
        const char* name;
        bool mayExist;
    } cases[] = {{"inner/real", true},
                 {"alias/new", true},
                 {"file", true},
                 {"new/file", false},
                 {"inner/new/deeper/file", false}};
    for (const auto& c : cases) {
        // mayExist starts opposite to the expected value, so a Check that never writes it fails
        // the comparison.
        bool mayExist = !c.mayExist;
        // "new/file" gets false because the folder new is missing, so nothing below it can exist.
        // "alias/new" gets true because alias resolves to the existing inner.
        EXPECT_TRUE(checker.Check(c.name, nullptr, nullptr, nullptr, &mayExist)) << c.name;
        EXPECT_EQ(mayExist, c.mayExist) << c.name;
    }
}

TEST(RealFolderTest, BelowIsAComparisonOfWholeComponents) {
    EXPECT_TRUE(IsBelowRealFolder("/a/b", "/a/b/c"));
    EXPECT_TRUE(IsBelowRealFolder("/", "/a"));
    EXPECT_FALSE(IsBelowRealFolder("/a/b", "/a/b"));
    // "/a/bc" starts with the text "/a/b" but not with its whole components, so it is not below
    // it.
    EXPECT_FALSE(IsBelowRealFolder("/a/b", "/a/bc"));
    EXPECT_FALSE(IsBelowRealFolder("/a/b", "/a"));
    // An empty folder has nothing below it, not even "/a".
    EXPECT_FALSE(IsBelowRealFolder("", "/a"));
}

}  // namespace
}  // namespace orv
