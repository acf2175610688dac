// No version map may name the launcher's own files where a flow downloads or installs.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/CurrentDir.h"
#include "support/TempDir.h"
#include "update/ReservedNames.h"

namespace orv {
namespace {

TEST(ReservedNames, TheLaunchersRecordsAndFoldersAreRefused) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    std::filesystem::create_directories("save");
    std::filesystem::create_directories("update/predownload");
    const std::string game = dir / "game";
    // Each record is refused along with its .part and .tmp working copies, and so is anything
    // under predownload; each refusal's explanation must quote the name.
    const char* reserved[] = {
        "version_map.txt",
        "tmp_version_map.txt",
        "version_map.txt.part",
        "tmp_version_map.txt.tmp",
        "apply_list.txt",
        "apply_list.txt.tmp",
        "cef_update.txt",
        "font_update.txt",
        "launcher_version_map.txt",
        "version_hash_cache.txt",
        "version_hash_cache.txt.tmp",
        "predownload",
        "predownload/10077_1_3/abc",
        "launcher_temp.exe",
        // On a volume that ignores case these are the same files.
        "Version_Map.txt",
        "APPLY_LIST.TXT.tmp",
        "Launcher_Temp.EXE",
        "PreDownload/10077_1_3/abc",
    };
    for (const char* name : reserved) {
        std::string why;
        EXPECT_TRUE(IsReservedName(name, game, &why)) << name;
        // The explanation quotes the name as given, in its own case.
        EXPECT_NE(why.find(name), std::string::npos) << why;
    }
    // The launcher's flow installs into the launcher folder, which holds its records.
    for (const char* name : {"save/EnvConfig.json", "update/a.bin", "exception/x",
                             "Save/setting.json", "UPDATE/a.bin", "Exception/x"}) {
        std::string why;
        // With "." as the install folder, the save, update and exception folders are refused
        // whole, in any case, and the explanation mentions "folder".
        EXPECT_TRUE(IsReservedName(name, ".", &why)) << name;
        EXPECT_NE(why.find("folder"), std::string::npos) << why;
    }
    // These pass: a record name inside a subfolder, a suffix not on the list, a file under save
    // when the install folder is game, a name with a prefix, and a name that only starts with
    // predownload.
    const char* allowed[] = {"ZEMA.exe",       "data/version_map.txt", "version_map.txt.bak",
                             "save/slot1.dat", "my_apply_list.txt",    "predownloads"};
    for (const char* name : allowed) {
        // A null explanation pointer is accepted when no reason is wanted.
        EXPECT_FALSE(IsReservedName(name, game, nullptr)) << name;
    }
}

TEST(ReservedNames, NamesThatWouldShareAWorkingFileAreRefusedTogether) {
    // Every entry shares this md5 and size, so only the names decide the result.
    const VersionEntry any{"0123456789abcdef0123456789abcdef", 1};
    // Each second name is a.pak with a working-file suffix appended.
    for (const char* second : {"a.pak.cfg", "a.pak.patch", "a.pak.qgdiff", "a.pak.part",
                               "a.pak.patch.cfg", "a.pak.qgdiff.cfg"}) {
        const VersionMap update = {{"a.pak", any}, {second, any}, {"b.pak", any}};
        std::string why;
        EXPECT_TRUE(SharesWorkingFiles(update, &why)) << second;
        // The explanation names the colliding entry.
        EXPECT_NE(why.find(second), std::string::npos) << why;
    }
    // Each alone, or beside names that only look alike, is fine.
    const VersionMap apart = {{"a.pak", any},     {"a.cfg", any},      {"a.pak.bak", any},
                              {"b.pak.cfg", any}, {"data/a.pak", any}, {"a.pakcfg", any}};
    // No name here equals another name plus a working suffix: the stems, folders or dots differ.
    EXPECT_FALSE(SharesWorkingFiles(apart, nullptr));
}

}  // namespace
}  // namespace orv
