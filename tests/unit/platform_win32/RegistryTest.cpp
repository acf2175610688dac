// The auto-start Run value, in a registry key of the test's own.
#include <gtest/gtest.h>

#include "Win32Support.h"
#include "platform/win32/RegistryValue.h"
#include "platform/win32/RunValue.h"

namespace {

using platform::win32::kUserRunKey;

// Each test gets its own key under HKEY_CURRENT_USER\Software\OrvantaTest, with a unique last
// part. TearDown deletes the whole tree, so no test sees another test's values.
class RunValueTest : public ::testing::Test {
  protected:
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }
    const std::wstring key_ =
        L"Software\\OrvantaTest\\" + platform::win32::Widen(w32test::UniqueName("run"));
};

TEST_F(RunValueTest, WriteMatchRemove) {
    const std::string exe = "C:\\Users\\Jürgen\\Orvanta Spiel\\launcher.exe";
    // Before anything is written, a missing value counts as no match.
    EXPECT_FALSE(platform::win32::RunValueMatches(HKEY_CURRENT_USER, key_, "ORVLauncher", exe));
    ASSERT_TRUE(platform::win32::WriteRunValue(HKEY_CURRENT_USER, key_, "ORVLauncher", exe));
    std::wstring stored;
    ASSERT_TRUE(
        platform::win32::ReadRegistryString(HKEY_CURRENT_USER, key_, L"ORVLauncher", &stored));
    // Quoted, so the space in the path cannot start a different program.
    EXPECT_EQ(stored, L"\"C:\\Users\\J\u00fcrgen\\Orvanta Spiel\\launcher.exe\"");
    EXPECT_TRUE(platform::win32::RunValueMatches(HKEY_CURRENT_USER, key_, "ORVLauncher", exe));
    // A match needs the same executable path; a launcher at another path does not match.
    EXPECT_FALSE(platform::win32::RunValueMatches(HKEY_CURRENT_USER, key_, "ORVLauncher",
                                                  "C:\\elsewhere\\launcher.exe"));

    ASSERT_TRUE(platform::win32::RemoveRunValue(HKEY_CURRENT_USER, key_, "ORVLauncher"));
    // After removal the value no longer matches.
    EXPECT_FALSE(platform::win32::RunValueMatches(HKEY_CURRENT_USER, key_, "ORVLauncher", exe));
    // Removing what is not there is no error.
    EXPECT_TRUE(platform::win32::RemoveRunValue(HKEY_CURRENT_USER, key_, "ORVLauncher"));
}

TEST_F(RunValueTest, PathsAndNamesTheValueCannotCarryAreRefused) {
    // Refused paths are the empty one and those holding a quote, a newline or a tab. Refused names
    // are the empty one and those holding a backslash or a control character.
    for (const char* exe : {"", "C:\\a\"b\\launcher.exe", "C:\\line\nbreak.exe", "C:\\tab\t.exe"}) {
        EXPECT_FALSE(platform::win32::WriteRunValue(HKEY_CURRENT_USER, key_, "ORVLauncher", exe))
            << exe;
    }
    for (const char* name : {"", "a\\b", "bad\x01name"}) {
        EXPECT_FALSE(platform::win32::WriteRunValue(HKEY_CURRENT_USER, key_, name, "C:\\x.exe"))
            << name;
    }
    // None of the refused writes left a value behind.
    std::wstring stored;
    EXPECT_FALSE(
        platform::win32::ReadRegistryString(HKEY_CURRENT_USER, key_, L"ORVLauncher", &stored));
}

}  // namespace
