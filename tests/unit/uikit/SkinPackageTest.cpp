/*
 * Tests SkinPackage, which serves files named relative to a resources/ root. The files come from a
 * zip archive opened from a file or from memory, or, with no archive open, from a resources folder
 * on disk. Names must match exactly: another case, a leading slash, '..', '.', backslashes,
 * folders and the empty name all miss. ReadFile takes an optional limit on the inflated size,
 * leaves its output untouched when it fails, and refuses encrypted entries. An open archive takes
 * precedence over the disk folder until Close.
 */
#include "uikit/SkinPackage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "unit/uikit/TestZip.h"

namespace uikit {
namespace {

// Besides two readable files, the entries hold a folder entry, a file outside resources/ and a
// copy whose name differs only in case, so the tests can check that none of these is served.
const std::map<std::string, std::string> kEntries = {
    {"resources/lang/en.ini", "STRING_START_GAME = PLAY\n"},
    {"resources/themes/default/global.xml", "<Global/>"},
    {"resources/themes/default/", ""},
    {"outside.txt", "not below the root"},
    {"resources/Lang/EN.ini", "other case"},
};

TEST(SkinPackage, ReadsEntriesBelowTheRootFromFileAndMemory) {
    orvtest::TempDir dir;
    ASSERT_TRUE(orvtest::WriteZip(dir / "skin.zip", kEntries));
    SkinPackage fromFile;
    ASSERT_TRUE(fromFile.OpenFile(dir / "skin.zip"));
    SkinPackage fromMemory;
    ASSERT_TRUE(fromMemory.OpenMemory(orvtest::ReadAll(dir / "skin.zip")));

    // Both ways of opening must give identical results for every check below.
    for (SkinPackage* package : {&fromFile, &fromMemory}) {
        std::string text;
        EXPECT_TRUE(package->ReadFile("lang/en.ini", &text));
        EXPECT_EQ(text, "STRING_START_GAME = PLAY\n");
        EXPECT_TRUE(package->ReadFile("themes/default/global.xml", &text));
        EXPECT_EQ(text, "<Global/>");
        EXPECT_TRUE(package->HasFile("lang/en.ini"));

        text = "unchanged";
        // Each name misses for its own reason: absent, wrong case, climbing out of the root, lying
        // outside the root, a folder with or without a slash, absolute, a '.' segment, a backslash
        // separator, or empty.
        for (const char* name :
             {"lang/fr.ini", "lang/EN.ini", "../outside.txt", "outside.txt", "themes/default",
              "themes/default/", "/lang/en.ini", "lang/./en.ini", "lang\\en.ini", ""}) {
            EXPECT_FALSE(package->ReadFile(name, &text)) << name;
            EXPECT_FALSE(package->HasFile(name)) << name;
        }
        // Twenty failed calls in total, and none of them wrote to the output string.
        EXPECT_EQ(text, "unchanged");
    }
}

// The limit is inclusive and counts inflated bytes. 100000 'x' bytes deflate to far less, yet a
// limit of 99999 refuses the entry while 100000 reads all of it.
TEST(SkinPackage, LimitAppliesToTheInflatedSize) {
    orvtest::TempDir dir;
    const std::string image =
        orvtest::ZipImage(dir.path(), {{"resources/big.bin", std::string(100000, 'x')}});
    SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(image));
    std::string out;
    EXPECT_FALSE(package.ReadFile("big.bin", &out, 99999));
    EXPECT_TRUE(package.ReadFile("big.bin", &out, 100000));
    EXPECT_EQ(out.size(), 100000u);
}

TEST(SkinPackage, DamagedImagesNeverOpenWrongOrReadOutside) {
    orvtest::TempDir dir;
    const std::string image = orvtest::ZipImage(dir.path(), kEntries);
    ASSERT_FALSE(image.empty());
    SkinPackage package;
    EXPECT_FALSE(package.OpenMemory(""));
    EXPECT_FALSE(package.OpenMemory("PK\x05\x06 not a zip at all"));
    EXPECT_FALSE(package.IsOpen());

    // Every truncation either fails to open or reads what it holds; the sanitizer build
    // shows that no read leaves the buffer.
    for (size_t length = 0; length < image.size(); ++length) {
        // Every prefix from 0 bytes up to one short of the whole image is tried; the read result
        // is deliberately ignored, because only opening and reading without fault is under test
        // here.
        if (package.OpenMemory(std::string_view(image).substr(0, length))) {
            std::string text;
            package.ReadFile("lang/en.ini", &text);
        }
    }
    // Flipped bytes anywhere: whatever opens must still not hand out wrong content.
    for (size_t at = 0; at < image.size(); ++at) {
        std::string damaged = image;
        // One pass XORs exactly one byte with a fixed mask; if the damaged image still opens and
        // reads, the content must equal the undamaged text.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        if (package.OpenMemory(damaged)) {
            std::string text;
            if (package.ReadFile("lang/en.ini", &text)) {
                EXPECT_EQ(text, "STRING_START_GAME = PLAY\n") << "byte " << at;
            }
        }
    }
    // A failed open leaves the package closed, even though earlier passes of the loops may have
    // opened it.
    EXPECT_FALSE(package.OpenFile(dir / "missing.zip"));
    EXPECT_FALSE(package.IsOpen());
}

// The disk folder is the launcher folder, and names are resolved below its resources/ subfolder,
// so secret.txt next to resources/ is out of reach.
TEST(SkinPackage, WithoutAnArchiveReadsBelowResourcesOnDisk) {
    orvtest::TempDir dir;
    std::filesystem::create_directories(dir / "launcher/resources/lang");
    orvtest::WriteAll(dir / "launcher/resources/lang/en.ini", "from disk");
    orvtest::WriteAll(dir / "launcher/secret.txt", "outside");
    orvtest::WriteAll(dir / "launcher/resources/big.bin", std::string(5000, 'x'));

    SkinPackage package;
    package.SetDiskFolder(dir / "launcher");
    std::string text;
    EXPECT_TRUE(package.ReadFile("lang/en.ini", &text));
    EXPECT_EQ(text, "from disk");
    EXPECT_TRUE(package.HasFile("lang/en.ini"));
    EXPECT_FALSE(package.ReadFile("../secret.txt", &text));
    EXPECT_FALSE(package.HasFile("../secret.txt"));
    EXPECT_FALSE(package.ReadFile("lang", &text));
    // The size limit also applies on disk: the 5000-byte file fails with a limit of 4999.
    EXPECT_FALSE(package.ReadFile("big.bin", &text, 4999));

    // Opening an archive switches away from the disk, closing it switches back.
    ASSERT_TRUE(orvtest::WriteZip(dir / "skin.zip", kEntries));
    ASSERT_TRUE(package.OpenFile(dir / "skin.zip"));
    EXPECT_TRUE(package.ReadFile("lang/en.ini", &text));
    EXPECT_EQ(text, "STRING_START_GAME = PLAY\n");
    // While the archive is open, files that exist only on disk, such as big.bin, are invisible.
    EXPECT_FALSE(package.HasFile("big.bin"));
    package.Close();
    EXPECT_TRUE(package.ReadFile("lang/en.ini", &text));
    EXPECT_EQ(text, "from disk");
}

// Encrypted entries are refused cleanly (the package is never protected by a password).
TEST(SkinPackage, EncryptedEntryIsUnreadable) {
    orvtest::TempDir dir;
    // The third argument is the password used to encrypt each entry.
    ASSERT_TRUE(orvtest::WriteZip(dir / "secret.zip", {{"resources/a.txt", "plain text"}}, "x"));
    SkinPackage package;
    ASSERT_TRUE(package.OpenFile(dir / "secret.zip"));
    // The encrypted entry is still listed, so HasFile finds it while ReadFile refuses it.
    EXPECT_TRUE(package.HasFile("a.txt"));
    std::string text = "unchanged";
    EXPECT_FALSE(package.ReadFile("a.txt", &text));
    EXPECT_EQ(text, "unchanged");
}

}  // namespace
}  // namespace uikit
