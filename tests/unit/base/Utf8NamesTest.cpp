// Names with letters beyond ASCII are UTF-8 everywhere in the launcher; on Windows the
// standard library would read plain strings in the system's code page instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

const std::string kFolder = "Ünïcode";                     // Latin letters with marks
const std::string kFile = "\xe3\x83\x95\xe3\x82\xa1.bin";  // Japanese, outside any code page

TEST(Utf8Names, PathsHoldTheLettersTheTextNames) {
    const std::string text = kFolder + "/" + kFile;
    EXPECT_EQ(Utf8Text(Utf8Path(text)), text);
    EXPECT_EQ(Utf8Text(Utf8Path(text).filename()), kFile);
    EXPECT_EQ(Utf8Text(Utf8Path(text).parent_path()), kFolder);
}

TEST(Utf8Names, FilesAndFoldersAreMadeFoundAndRemovedByTheirNames) {
    orvtest::TempDir dir;
    const std::string folder = dir / kFolder;
    const std::string file = folder + "/" + kFile;
    CreateParentDirectories(file);
    ASSERT_TRUE(IsDirectory(folder));
    ASSERT_TRUE(WriteWholeFile(file, "bytes"));
    EXPECT_TRUE(FileExists(file));
    std::vector<std::string> names;
    ASSERT_EQ(ListFiles(folder, &names), 1);
    EXPECT_EQ(names, std::vector<std::string>{folder + "/" + kFile});
    ASSERT_TRUE(CopyFileReplacing(file, folder + "/copy " + kFile));
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(folder + "/copy " + kFile, &bytes));
    EXPECT_EQ(bytes, "bytes");
    EXPECT_TRUE(DeleteDirectoryTree(folder));
    EXPECT_FALSE(IsDirectory(folder));
}

}  // namespace
}  // namespace orv
