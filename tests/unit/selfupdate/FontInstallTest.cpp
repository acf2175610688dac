/*
 * Tests InstallFonts, TextAntiAliasWanted and the font removal helpers against a temporary folder
 * tree and a registry fake that logs every call. Each test fills a FontInstallation with a font
 * folder, a launcher folder with its update folder inside, and four source byte strings, then runs
 * the code under test. It then checks which files were written, the order of the registry calls,
 * whether a staged font list was used up or kept, and whether faces and anti-aliasing were set.
 * Because the log is ordered, a test can show both which fonts were registered and that
 * registration stopped at the first failure.
 */
#include "selfupdate/FontInstall.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "base/FileUtil.h"
#include "selfupdate/BuiltinFonts.h"
#include "selfupdate/StagedUpdates.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::TempDir;

// Records what the font set-up asks of the toolkit. A file's families come from
// `families_` by file name; a name without an entry fails to load.
class RecordingFontRegistry : public uikit::FontRegistry {
  public:
    // Families are chosen by the text after the last '/', while the log keeps the full path. A
    // path with no '/' makes rfind return npos, and npos + 1 wraps to 0, so the whole path is used
    // as the key.
    std::vector<std::string> AddFontFile(const std::string& path) override {
        calls_.push_back("add " + path);
        const auto found = families_.find(path.substr(path.rfind('/') + 1));
        // An empty vector is how this fake reports a failed load; AFailedFontStopsTheRest erases
        // an entry to cause one.
        return found == families_.end() ? std::vector<std::string>{} : found->second;
    }
    void RemoveFontFile(const std::string& path) override { calls_.push_back("remove " + path); }
    void SetFaceNames(const uikit::FaceNames& faces) override { faces_ = faces; }
    void SetTextAntiAlias(bool on) override { antiAlias_ = on; }

    // Keys are bare file names. Both CJK files offer "Sans CJK SC", which the clean-install test
    // expects as the regular and the bold face.
    std::map<std::string, std::vector<std::string>> families_ = {
        {"LomaN.ttf", {"Loma"}},
        {"LomaB.ttf", {"Loma"}},
        {"SourceHanSansCNRegular.ttf", {"Sans CJK JP", "Sans CJK SC", "Sans Mono CJK SC"}},
        {"SourceHanSansCNBold.ttf", {"Sans CJK JP", "Sans CJK SC"}},
    };
    std::vector<std::string> calls_;
    // These stay empty until the code under test calls the setter, so a test can tell "never
    // called" apart from "set to false".
    std::optional<uikit::FaceNames> faces_;
    std::optional<bool> antiAlias_;
};

class FontInstall : public ::testing::Test {
  protected:
    FontInstall() {
        CreateDirectories(launcher_);
        CreateDirectories(update_);
        // The data folder is not created here, so InstallFonts has to make it.
        // AFontFolderThatCannotBeMadeFailsWithoutRegistering blocks it by writing a file named
        // data.
        fonts_.fontFolder = dir_ / "data/fonts";
        fonts_.launcherFolder = launcher_;
        fonts_.updateFolder = update_;
        // Short distinct strings let a test read a file back and tell which source it came from,
        // e.g. FontPath(1) reading "font-1".
        fonts_.sources = {"font-0", "font-1", "font-2", "font-3"};
    }
    // Index 0 is LomaN.ttf and index 1 is LomaB.ttf, as the staged-update tests show when they
    // read FontPath(0) and FontPath(1).
    std::string FontPath(size_t index) const { return fonts_.fontFolder + "/" + kFontFiles[index]; }
    std::string Read(const std::string& path) {
        std::string bytes;
        // The marker keeps a missing file unequal to any expected content.
        return ReadWholeFile(path, &bytes) ? bytes : "<missing>";
    }
    // Builds the expected log for the first count fonts, registered in index order.
    std::vector<std::string> Adds(size_t count) const {
        std::vector<std::string> adds;
        for (size_t i = 0; i < count; ++i) {
            adds.push_back("add " + FontPath(i));
        }
        return adds;
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        ListFiles(fonts_.fontFolder, &names);
        return names;
    }

    TempDir dir_;
    // Members are initialised in declaration order, so dir_ exists before these paths are built
    // from it.
    const std::string launcher_ = dir_ / "launcher";
    const std::string update_ = dir_ / "launcher/update";
    FontInstallation fonts_;
    RecordingFontRegistry registry_;
};

TEST_F(FontInstall, CleanInstallWritesTheBuiltInFontsAndSwitchesTheFaces) {
    for (size_t i = 0; i < kBuiltinFontCount; ++i) {
        // Real font bytes here check that each written file matches BuiltinFont byte for byte.
        fonts_.sources[i] = BuiltinFont(i);
    }
    ASSERT_TRUE(InstallFonts(fonts_, registry_));

    for (size_t i = 0; i < kBuiltinFontCount; ++i) {
        EXPECT_EQ(Read(FontPath(i)), BuiltinFont(i)) << kFontFiles[i];
    }
    EXPECT_EQ(FolderEntries().size(), 4u);  // no temporary file left behind
    EXPECT_EQ(registry_.calls_, Adds(4));
    ASSERT_TRUE(registry_.faces_.has_value());
    EXPECT_EQ(registry_.faces_->regular, "Sans CJK SC");
    EXPECT_EQ(registry_.faces_->bold, "Sans CJK SC");
    EXPECT_EQ(registry_.antiAlias_, true);
}

TEST_F(FontInstall, AnExistingFileIsLeftAsItIsButStillRegistered) {
    CreateDirectories(fonts_.fontFolder);
    // This content differs from the source "font-0", so an overwrite would be seen.
    ASSERT_TRUE(WriteWholeFile(FontPath(0), "installed earlier"));

    ASSERT_TRUE(InstallFonts(fonts_, registry_));
    EXPECT_EQ(Read(FontPath(0)), "installed earlier");
    EXPECT_EQ(Read(FontPath(1)), "font-1");
    EXPECT_EQ(registry_.calls_, Adds(4));
}

// A font that cannot be written or registered ends the set-up for this run: the later
// fonts, the staged update, the face switch and anti-aliasing stay undone.
TEST_F(FontInstall, AFailedFontStopsTheRest) {
    struct Case {
        const char* name;
        bool loadFails;      // LomaB.ttf yields no family
        bool sourceMissing;  // LomaB.ttf has no bytes to write
        bool written;        // LomaB.ttf is in the font folder afterwards
        // The expected number of add calls. When LomaB fails to register, both LomaN and LomaB are
        // added, giving 2. When LomaB's source is missing, it is never written or added, giving 1.
        size_t adds;
    };
    const Case cases[] = {
        {"registration", true, false, true, 2},
        {"missing source", false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The folder is set on fonts_ before the copy, so FontPath, which reads fonts_, points
        // into this case's fresh folder.
        fonts_.fontFolder = dir / "fonts";
        FontInstallation fonts = fonts_;
        RecordingFontRegistry registry;
        if (c.loadFails) {
            registry.families_.erase("LomaB.ttf");
        }
        if (c.sourceMissing) {
            fonts.sources[1] = {};
        }
        ASSERT_TRUE(WriteStringList(update_ + "/font_update.txt", {"LomaN.ttf"}));
        ASSERT_TRUE(WriteWholeFile(update_ + "/LomaN.ttf", "staged"));

        EXPECT_FALSE(InstallFonts(fonts, registry));
        EXPECT_EQ(registry.calls_, Adds(c.adds));
        EXPECT_EQ(FileExists(FontPath(1)), c.written);
        EXPECT_FALSE(FileExists(FontPath(2)));
        EXPECT_EQ(FolderEntries().size(), c.written ? 2u : 1u);  // no temporary file
        EXPECT_EQ(Read(FontPath(0)), "font-0");
        EXPECT_TRUE(FileExists(update_ + "/font_update.txt"));
        EXPECT_FALSE(registry.faces_.has_value());
        EXPECT_FALSE(registry.antiAlias_.has_value());
    }
}

TEST_F(FontInstall, AFontFolderThatCannotBeMadeFailsWithoutRegistering) {
    // A plain file at data makes data/fonts impossible to create.
    ASSERT_TRUE(WriteWholeFile(dir_ / "data", "a file where the folder should be"));
    EXPECT_FALSE(InstallFonts(fonts_, registry_));
    EXPECT_TRUE(registry_.calls_.empty());

    // An empty font folder path also fails before anything is registered.
    fonts_.fontFolder.clear();
    EXPECT_FALSE(InstallFonts(fonts_, registry_));
    EXPECT_TRUE(registry_.calls_.empty());
    EXPECT_FALSE(registry_.antiAlias_.has_value());
}

// A staged font is copied into both the font folder and the launcher folder; the staged copy and
// the list are then deleted.
TEST_F(FontInstall, AStagedFontReplacesTheInstalledOneAndTheListGoes) {
    ASSERT_TRUE(WriteStringList(update_ + "/font_update.txt", {"LomaN.ttf"}));
    ASSERT_TRUE(WriteWholeFile(update_ + "/LomaN.ttf", "new loma"));

    ASSERT_TRUE(InstallFonts(fonts_, registry_));
    EXPECT_EQ(Read(FontPath(0)), "new loma");
    EXPECT_EQ(Read(launcher_ + "/LomaN.ttf"), "new loma");
    EXPECT_FALSE(FileExists(update_ + "/LomaN.ttf"));
    EXPECT_FALSE(FileExists(update_ + "/font_update.txt"));
    EXPECT_EQ(registry_.antiAlias_, true);
}

TEST_F(FontInstall, AStagedFontThatCannotBeCopiedKeepsTheListForNextTime) {
    // LomaB.ttf is listed but not staged, so its copy fails while LomaN.ttf is still applied.
    ASSERT_TRUE(WriteStringList(update_ + "/font_update.txt", {"LomaN.ttf", "LomaB.ttf"}));
    ASSERT_TRUE(WriteWholeFile(update_ + "/LomaN.ttf", "new loma"));

    // The list's trouble does not hold up the start-up: faces and anti-aliasing follow.
    ASSERT_TRUE(InstallFonts(fonts_, registry_));
    EXPECT_EQ(Read(FontPath(0)), "new loma");
    // The unstaged LomaB keeps the bytes from its source.
    EXPECT_EQ(Read(FontPath(1)), "font-1");
    EXPECT_TRUE(FileExists(update_ + "/font_update.txt"));
    EXPECT_TRUE(registry_.faces_.has_value());
    EXPECT_EQ(registry_.antiAlias_, true);
}

TEST_F(FontInstall, TextAntiAliasingFollowsTheTextOption) {
    // The empty option, "taa" and "text_anti_alias" switch anti-aliasing on. Matching is
    // case-sensitive, so "TAA" leaves it off.
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"taa", true}, {"text_anti_alias", true}, {"other", false}, {"TAA", false},
    };
    for (const auto& [option, on] : cases) {
        SCOPED_TRACE(option);
        RecordingFontRegistry registry;
        fonts_.textOption = option;
        ASSERT_TRUE(InstallFonts(fonts_, registry));
        EXPECT_EQ(registry.antiAlias_, on);
        // The public helper must agree with the value InstallFonts passed to the registry.
        EXPECT_EQ(TextAntiAliasWanted(option), on);
    }
}

TEST_F(FontInstall, RemovalUnregistersThenDeletesTheFourFiles) {
    ASSERT_TRUE(InstallFonts(fonts_, registry_));
    // A file that is not one of the four must survive removal.
    ASSERT_TRUE(WriteWholeFile(fonts_.fontFolder + "/Other.ttf", "not ours"));
    // Clearing the log leaves only the removal calls in it.
    registry_.calls_.clear();

    RemoveInstalledFonts(fonts_.fontFolder, &registry_);
    std::vector<std::string> removes;
    for (size_t i = 0; i < 4; ++i) {
        removes.push_back("remove " + FontPath(i));
        EXPECT_FALSE(FileExists(FontPath(i)));
    }
    EXPECT_EQ(registry_.calls_, removes);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{fonts_.fontFolder + "/Other.ttf"}));

    // Without a registry the files still go.
    ASSERT_TRUE(WriteWholeFile(FontPath(3), "bold"));
    // With a null registry, unregistering is skipped but deletion still happens.
    RemoveInstalledFonts(fonts_.fontFolder, nullptr);
    EXPECT_FALSE(FileExists(FontPath(3)));
}

TEST_F(FontInstall, RemovalWithoutAFontFolderLeavesTheLauncherFolderAlone) {
    // The launcher folder becomes the working directory, so if an empty folder path were taken as
    // relative to it, removal would reach this LomaN.ttf. The checks below show the file stays.
    orvtest::CurrentDir cd(launcher_);
    ASSERT_TRUE(WriteWholeFile(launcher_ + "/LomaN.ttf", "launcher copy"));

    RemoveInstalledFonts("", &registry_);
    // An empty folder gives an empty list of failures.
    EXPECT_TRUE(RemoveFontFiles("").empty());
    EXPECT_EQ(Read(launcher_ + "/LomaN.ttf"), "launcher copy");
    EXPECT_TRUE(registry_.calls_.empty());
}

}  // namespace
}  // namespace orv
