// Fonts registered per user: the registry value under HKEY_CURRENT_USER, the font
// loaded for the session, and its file free again after unregistering.
#include <gtest/gtest.h>

#include <fstream>

#include "Win32Support.h"
#include "platform/UserFonts.h"
#include "platform/win32/RegistryValue.h"
#include "selfupdate/BuiltinFonts.h"

namespace {

// Under HKEY_CURRENT_USER, this key maps each registered value name to the font file's full path.
constexpr const wchar_t* kFontKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// Asks GDI for any font of the family. The callback sets found and returns 0, which stops the
// enumeration at the first match.
bool FamilyInstalled(const wchar_t* family) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, so the zero from the value-initialised
    // LOGFONTW ends the name.
    wcsncpy(wanted.lfFaceName, family, LF_FACESIZE - 1);
    HDC screen = ::GetDC(nullptr);
    bool found = false;
    ::EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
            *reinterpret_cast<bool*>(seen) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

// Binary mode writes the font bytes exactly as given.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(UserFontsWin32, RegisterLoadsAndRecordsUnregisterFreesTheFile) {
    w32test::TempFolder temp;
    const std::filesystem::path font = temp.Path() / L"LomaN.ttf";
    // The test expects these bytes to load as the family "Loma", as FamilyInstalled checks below.
    WriteFile(font, orv::BuiltinFont(0));
    const std::string path = platform::win32::TextOf(font);
    // A unique value name keeps concurrent runs from sharing or deleting each other's registry
    // entry.
    const std::string value = w32test::UniqueName("Loma") + " (TrueType)";
    const std::wstring wideValue = platform::win32::Widen(value);

    ASSERT_TRUE(platform::RegisterUserFont(path, value));
    std::wstring stored;
    ASSERT_TRUE(
        platform::win32::ReadRegistryString(HKEY_CURRENT_USER, kFontKey, wideValue, &stored));
    // The stored value is the full wide path of the font file.
    EXPECT_EQ(stored, font.native());
    EXPECT_TRUE(FamilyInstalled(L"Loma"));
    // Registering again (a second start) leaves one value and succeeds.
    EXPECT_TRUE(platform::RegisterUserFont(path, value));

    // Unregistering removes the value and frees the file. A failed DeleteFileW shows that the font
    // is still loaded.
    ASSERT_TRUE(platform::UnregisterUserFont(path, value));
    EXPECT_FALSE(
        platform::win32::ReadRegistryString(HKEY_CURRENT_USER, kFontKey, wideValue, &stored));
    EXPECT_TRUE(::DeleteFileW(font.c_str())) << "the system still holds the font file";
    EXPECT_TRUE(platform::UnregisterUserFont(path, value)) << "nothing registered is no error";
}

// Neither invalid font bytes nor a missing file may register, and neither may leave a registry
// value behind.
TEST(UserFontsWin32, AFileThatIsNoFontIsNotRegistered) {
    w32test::TempFolder temp;
    const std::filesystem::path file = temp.Path() / L"broken.ttf";
    WriteFile(file, "not a font at all");
    const std::string value = w32test::UniqueName("Broken") + " (TrueType)";
    EXPECT_FALSE(platform::RegisterUserFont(platform::win32::TextOf(file), value));
    EXPECT_FALSE(platform::RegisterUserFont(temp / L"missing.ttf", value));
    std::wstring stored;
    EXPECT_FALSE(platform::win32::ReadRegistryString(HKEY_CURRENT_USER, kFontKey,
                                                     platform::win32::Widen(value), &stored));
}

}  // namespace
