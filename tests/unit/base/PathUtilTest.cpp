/*
 * Table-driven checks of the path text helpers, which the cases show accepting backslashes as
 * separators and producing forward slashes.
 */
#include "base/PathUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// Trailing separators of either kind collapse to one slash when addTrailing is set, or to none
// otherwise; so an empty path becomes / in the first mode, and /// becomes empty in the second.
TEST(PathUtil, NormalizePath) {
    struct Case {
        std::string path;
        bool addTrailing;
        std::string expected;
    };
    const Case cases[] = {
        {"a/b/c", true, "a/b/c/"},
        {"a\\b\\c", true, "a/b/c/"},
        {"a\\b/c\\", true, "a/b/c/"},
        {"a/b/", true, "a/b/"},
        {"", true, "/"},
        {"a/b", false, "a/b"},
        {"a\\b\\", false, "a/b"},
        {"a/b///\\\\/", false, "a/b"},
        {"", false, ""},
        {"///", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizePath(c.path, c.addTrailing), c.expected)
            << "path '" << c.path << "' addTrailing " << c.addTrailing;
    }
}

// Splits at the last separator, which must come after the first character, so a bare name or a
// name right after a leading slash fails; a trailing slash gives an empty name.
TEST(PathUtil, SplitPath) {
    struct Case {
        std::string path;
        bool ok;
        std::string folder;
        std::string name;
    };
    const Case cases[] = {
        {"a/b/c.txt", true, "a/b", "c.txt"},
        {"a\\b\\c.txt", true, "a/b", "c.txt"},
        {"./save", true, ".", "save"},
        {"a/b/", true, "a/b", ""},
        {"name", false, "", ""},
        {"/name", false, "", ""},
        {"\\name", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string folder;
        std::string name;
        EXPECT_EQ(SplitPath(c.path, &folder, &name), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(folder, c.folder) << c.path;
            EXPECT_EQ(name, c.name) << c.path;
        }
    }
}

// Extra slashes at the join are dropped, and a root of / keeps its slash.
TEST(PathUtil, JoinPathUsesExactlyOneSeparator) {
    EXPECT_EQ(JoinPath("a", "b"), "a/b");
    EXPECT_EQ(JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(JoinPath("a//", "/b/c"), "a/b/c");
    EXPECT_EQ(JoinPath("/", "b"), "/b");
}

// A path passes only as a plain relative path: no leading slash, no empty, . or .. component, no
// trailing slash, backslash or NUL byte. Dots inside a name, as in ..a or .hidden, are allowed.
TEST(PathUtil, IsSafeRelativePath) {
    struct Case {
        std::string path;
        bool safe;
    };
    const Case cases[] = {
        {"a", true},
        {"a/b/c.txt", true},
        {"ZEMA_Data/Resources/unity default resources", true},
        {"..a/b..", true},
        {".hidden/x", true},
        {"", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/b/", false},
        {"./a", false},
        {"a/./b", false},
        {"..", false},
        {"a/../../b", false},
        {"a/..", false},
        {"a\\b", false},
        {"..\\b", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(IsSafeRelativePath(c.path, &error), c.safe) << "'" << c.path << "'";
        // The error text is filled exactly when the path is rejected.
        EXPECT_EQ(error.empty(), c.safe) << "'" << c.path << "'";
    }
}

}  // namespace
}  // namespace orv
