/*
 * These tests cover ResolveMapPath, which joins a relative name onto a base folder and refuses any
 * name that is absolute, climbs with "..", has an empty, "." or backslash part, contains a control
 * or NUL byte, or passes through a link leading outside the base. They also cover IsMd5Text. On a
 * refusal the joined output is left as it was and the error text is set. Links are made in a temp
 * folder, and the link test is skipped where folder links cannot be made.
 */
#include "manifest/MapPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace orv {
namespace {

TEST(ResolveMapPathTest, RejectsHostileNames) {
    orvtest::TempDir dir;
    const std::string base = dir / "game";
    std::filesystem::create_directories(base + "/sub");
    // The list covers empty and absolute names, ".." and "." parts, empty parts from "//" or a
    // trailing slash, and backslash, drive and UNC forms, which are refused even on systems where
    // a backslash is an ordinary byte.
    const char* hostile[] = {
        "",      "/etc/passwd", "../x", "a/../../x", "a/..",  "..",    "./a",
        "a/./b", "a//b",        "a/",   "a\\b",      "..\\x", "C:\\x", "\\\\host\\x",
    };
    for (const char* name : hostile) {
        std::string joined = "untouched";
        std::string error;
        EXPECT_FALSE(ResolveMapPath(base, name, &joined, &error)) << name;
        // joined is written only on success, so a caller's value survives every refusal.
        EXPECT_EQ(joined, "untouched") << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string error;
    // The name is built with an explicit length of 3 to keep the NUL. As a C string it would end
    // at the NUL and be just "a", which is valid.
    EXPECT_FALSE(ResolveMapPath(base, std::string("a\0b", 3), nullptr, &error));
}

// A control character in a name is refused by the name check, with the name shown
// escaped, not left to fail later as a transfer error.
TEST(ResolveMapPathTest, RejectsControlCharacters) {
    orvtest::TempDir dir;
    const struct {
        std::string name;
        const char* shown;
    } cases[] = {
        {"a\nb.dat", "a\\x0ab.dat"}, {"sub/tab\there", "sub/tab\\x09here"}, {"cr\r", "cr\\x0d"},
        {"del\x7f", "del\\x7f"},     {"\x1b[31mred", "\\x1b[31mred"},
    };
    for (const auto& c : cases) {
        std::string joined = "untouched";
        std::string error;
        EXPECT_FALSE(ResolveMapPath(dir.path(), c.name, &joined, &error)) << c.shown;
        EXPECT_EQ(joined, "untouched");
        // The whole message is checked, not just that it is non-empty. Each control byte is shown
        // as \x with two lowercase hex digits, so '\n' becomes \x0a, and DEL (0x7f) counts as a
        // control byte too.
        EXPECT_EQ(error, std::string("unsafe name \"") + c.shown +
                             "\": path contains a control character");
    }
    // Bytes above 0x7F are UTF-8 text, not control characters.
    EXPECT_TRUE(ResolveMapPath(dir.path(), "\xe6\x96\x87\xe4\xbb\xb6.dat", nullptr, nullptr));
}

TEST(ResolveMapPathTest, AcceptsNamesBelowBase) {
    orvtest::TempDir dir;
    const std::string base = dir / "game";
    std::filesystem::create_directories(base + "/sub");
    // "..hidden" and "a..b" contain dots but no ".." part, so they pass. "new/deeper/file" passes
    // although none of its folders exist.
    const char* good[] = {"ZEMA.exe", "sub/file.dat", "new/deeper/file", "..hidden", "a..b"};
    for (const char* name : good) {
        std::string joined;
        std::string error;
        EXPECT_TRUE(ResolveMapPath(base, name, &joined, &error)) << name << ": " << error;
        EXPECT_EQ(joined, base + "/" + name);
    }
    // The base itself may not exist yet (a folder about to be created).
    EXPECT_TRUE(ResolveMapPath(dir / "later", "x/y", nullptr, nullptr));
}

TEST(ResolveMapPathTest, RejectsLinksLeadingOutside) {
    orvtest::TempDir dir;
    const std::string base = dir / "game";
    std::filesystem::create_directories(base + "/inner");
    std::filesystem::create_directories(dir / "outside");
    std::error_code linked;
    std::filesystem::create_directory_symlink(dir / "outside", base + "/escape", linked);
    if (linked) {
        GTEST_SKIP() << "no folder links here (wine has none): " << linked.message();
    }
    std::filesystem::create_directory_symlink(base + "/inner", base + "/alias");
    // file.lnk is refused even though its target does not exist, because the target lies outside
    // the base.
    std::filesystem::create_symlink(dir / "outside/target", base + "/file.lnk");
    std::filesystem::create_symlink(dir / "outside/gone", base + "/inner/dir.lnk");

    std::string error;
    EXPECT_FALSE(ResolveMapPath(base, "escape/file", nullptr, &error));
    EXPECT_NE(error.find("leads outside"), std::string::npos) << error;
    EXPECT_FALSE(ResolveMapPath(base, "file.lnk", nullptr, &error));  // dangling, outside
    // The dangling link is used as a folder on the way, and the path is still refused.
    EXPECT_FALSE(ResolveMapPath(base, "inner/dir.lnk/x", nullptr, &error));
    // alias itself stays inside, but the ".." parts are refused by the name check whatever a link
    // would give.
    EXPECT_FALSE(ResolveMapPath(base, "alias/../../x", nullptr, &error));
    // alias leads to inner, which is inside the base, so a name through it passes.
    EXPECT_TRUE(ResolveMapPath(base, "alias/file", nullptr, &error)) << error;
}

TEST(IsMd5TextTest, OnlyLowerCaseHexOf32) {
    EXPECT_TRUE(IsMd5Text("0123456789abcdef0123456789abcdef"));
    // Only lowercase hex passes, so the same digest in uppercase is refused.
    EXPECT_FALSE(IsMd5Text("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(IsMd5Text("0123456789abcdef0123456789abcde"));
    EXPECT_FALSE(IsMd5Text("0123456789abcdef0123456789abcdef0"));
    EXPECT_FALSE(IsMd5Text("0123456789abcdef0123456789abcdeg"));
    // This has the right length of 32, but the path characters are not hex.
    EXPECT_FALSE(IsMd5Text("../456789abcdef0123456789abcdef01"));
    EXPECT_FALSE(IsMd5Text(""));
}

}  // namespace
}  // namespace orv
