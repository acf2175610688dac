/*
 * Checks ApplySettings, which compares wanted settings with the current ones, updates the current
 * copy and writes the settings file. It also creates or removes the autostart entry and returns a
 * SettingsChange describing what differs. Each test gets a fresh temporary folder, and
 * XDG_CONFIG_HOME points inside it, so autostart entries are written there. The stored file is
 * read back through ReadSettings to confirm what was saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/FileUtil.h"
#include "config/EnvSettings.h"
#include "platform/Autostart.h"
#include "support/TempDir.h"

namespace orv {
namespace {

// The program that autostart entries name; AutostartEntryMatches compares entries against it.
constexpr const char* kExecutable = "/opt/orvanta/launcher.exe";

// Points XDG_CONFIG_HOME at a folder for the test's lifetime and restores it after.
class ScopedConfigHome {
  public:
    // Saves any earlier value so the destructor can restore it; the last argument 1 makes setenv
    // overwrite an existing value.
    explicit ScopedConfigHome(const std::string& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            old_ = old;
        }
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ScopedConfigHome() {
        // A variable that was unset before is removed again, not set to an empty string.
        if (old_) {
            ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    // Copying is deleted because two guards would each restore the environment.
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  private:
    std::optional<std::string> old_;
};

class ApplySettingsTest : public ::testing::Test {
  protected:
    std::string SettingsPath() const { return dir_ / "EnvConfig.json"; }
    SettingsChange Apply(const EnvSettings& wanted) {
        return ApplySettings(SettingsPath(), kExecutable, wanted, &current_);
    }
    EnvSettings Stored() const {
        EnvSettings stored;
        EXPECT_TRUE(ReadSettings(SettingsPath(), &stored));
        return stored;
    }

    orvtest::TempDir dir_;
    // Declared after dir_, so the folder exists before the variable points at it. Members are
    // destroyed in reverse order, so the variable is restored before the folder goes away.
    ScopedConfigHome home_{dir_ / "config"};
    EnvSettings current_;
};

TEST_F(ApplySettingsTest, NothingChangedWritesNothing) {
    // Applying unchanged values leaves every flag off, both text values empty and no settings file
    // on disk.
    SettingsChange change = Apply(current_);
    EXPECT_FALSE(change.any);
    EXPECT_FALSE(change.language || change.downloadLimit || change.predlcLimit);
    EXPECT_EQ(change.autoStartValue, "");
    EXPECT_EQ(change.closeValue, "");
    EXPECT_FALSE(FileExists(SettingsPath()));
}

TEST_F(ApplySettingsTest, LanguageOutsideTableGivesFirstCode) {
    // Type 4 maps to zh_TW. A type with no entry in the language table falls back to the code
    // "en", while the type itself is still stored.
    current_.languageType = 4;
    current_.languageCode = "zh_TW";
    EnvSettings wanted = current_;
    wanted.languageType = 20;
    SettingsChange change = Apply(wanted);
    EXPECT_TRUE(change.any);
    EXPECT_TRUE(change.language);
    EXPECT_EQ(current_.languageType, 20);
    EXPECT_EQ(current_.languageCode, "en");
    EXPECT_EQ(Stored().languageType, 20);
}

TEST_F(ApplySettingsTest, CloseValueFollowsTheNewSetting) {
    EnvSettings wanted = current_;
    wanted.closeToHide = true;
    // closeValue is "1" when hiding on close is turned on, "2" when it is turned off and empty
    // when the setting did not change.
    EXPECT_EQ(Apply(wanted).closeValue, "1");
    EXPECT_TRUE(Stored().closeToHide);
    wanted.closeToHide = false;
    SettingsChange change = Apply(wanted);
    EXPECT_EQ(change.closeValue, "2");
    EXPECT_TRUE(change.any);
    EXPECT_FALSE(Stored().closeToHide);
}

TEST_F(ApplySettingsTest, LimitChangesCarryTheirValues) {
    EnvSettings wanted = current_;
    wanted.downloadLimit = true;
    wanted.downloadSpeed = 500;
    // predlcLimit is reported because its speed changed, but predlcLimitValue stays 0 because that
    // limit is still off. downloadLimitValue carries the new 500.
    wanted.predlcSpeed = 300;  // speed changes while the limit stays off
    SettingsChange change = Apply(wanted);
    EXPECT_TRUE(change.downloadLimit);
    EXPECT_TRUE(change.predlcLimit);
    EXPECT_EQ(change.downloadLimitValue, 500);
    EXPECT_EQ(change.predlcLimitValue, 0);
    EXPECT_FALSE(change.language);
    EXPECT_EQ(change.closeValue, "");
    EnvSettings stored = Stored();
    EXPECT_TRUE(stored.downloadLimit);
    EXPECT_EQ(stored.downloadSpeed, 500);
    EXPECT_EQ(stored.predlcSpeed, 300);
}

TEST_F(ApplySettingsTest, GamePathAndAutoUpdateAreStored) {
    EnvSettings wanted = current_;
    // A UTF-8 path must survive the write and the read-back byte for byte.
    wanted.gamePath = "/games/\xC3\xA9";
    wanted.autoUpdate = false;
    SettingsChange change = Apply(wanted);
    EXPECT_TRUE(change.any);
    EXPECT_FALSE(change.downloadLimit || change.predlcLimit || change.language);
    EXPECT_EQ(current_.gamePath, wanted.gamePath);
    EXPECT_EQ(Stored().gamePath, wanted.gamePath);
    EXPECT_FALSE(Stored().autoUpdate);
}

TEST_F(ApplySettingsTest, AutostartOnWritesEntryAndOffRemovesIt) {
    EnvSettings wanted = current_;
    wanted.automaticStart = true;
    SettingsChange change = Apply(wanted);
    // autoStartValue is "1" after turning it on and "0" after turning it off, and turning it off
    // deletes the entry file.
    EXPECT_EQ(change.autoStartValue, "1");
    EXPECT_TRUE(current_.automaticStart);
    EXPECT_TRUE(platform::AutostartEntryMatches(kAutostartName, kExecutable));
    EXPECT_TRUE(Stored().automaticStart);

    wanted.automaticStart = false;
    change = Apply(wanted);
    EXPECT_EQ(change.autoStartValue, "0");
    EXPECT_FALSE(current_.automaticStart);
    EXPECT_FALSE(FileExists(platform::AutostartEntryPath(kAutostartName)));
    EXPECT_FALSE(Stored().automaticStart);
}

TEST_F(ApplySettingsTest, AutostartAlreadyMatchingIsNotRewritten) {
    ASSERT_TRUE(platform::WriteAutostartEntry(kAutostartName, kExecutable));
    const std::string entry = platform::AutostartEntryPath(kAutostartName);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(entry, &text));
    // The appended marker line shows that an entry already naming this executable is left as it
    // is, not rewritten.
    text += "# kept\n";
    ASSERT_TRUE(WriteWholeFile(entry, text));

    EnvSettings wanted = current_;
    wanted.automaticStart = true;
    EXPECT_EQ(Apply(wanted).autoStartValue, "1");
    EXPECT_TRUE(current_.automaticStart);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(entry, &after));
    EXPECT_EQ(after, text);
}

TEST_F(ApplySettingsTest, AutostartThatCannotBeWrittenStaysOff) {
    ASSERT_TRUE(WriteWholeFile(dir_ / "file", "x"));
    // Placing the configuration folder below a regular file makes creating the entry fail. The
    // setting is then reported and stored as off, yet any stays true.
    ScopedConfigHome blocked(dir_ / "file/config");  // a folder below a regular file
    EnvSettings wanted = current_;
    wanted.automaticStart = true;
    SettingsChange change = Apply(wanted);
    EXPECT_EQ(change.autoStartValue, "0");
    EXPECT_TRUE(change.any);
    EXPECT_FALSE(current_.automaticStart);
    EXPECT_FALSE(Stored().automaticStart);
}

}  // namespace
}  // namespace orv
