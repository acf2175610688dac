// What a server configured on the output folder serves across builds: a refused build
// leaves the last good tree whole and byte-equal, a build replaces it whole, and a tree
// of the earlier layout (real product folders) is taken over without a loss.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "PublishCommand.h"
#include "ServedTreeFixture.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

// Runs PublishMain in a child process that cannot read past file permissions (even as
// root: it gives up the capabilities that override them), with its error output in *err.
int PublishAsPlainUser(const std::vector<std::string>& args, const std::string& errFile,
                       std::string* err) {
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(errFile.c_str(), "w", stderr);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        ::syscall(SYS_capget, &header, caps);
        const uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        caps[0].effective &= ~overrides;
        caps[0].permitted &= ~overrides;
        ::syscall(SYS_capset, &header, caps);
        const int code = orv::PublishMain(args);
        std::fflush(stderr);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    *err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names left in the output folder's version folder that end in ".partial".
int PartialFolders(const std::string& out) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(out + "/.versions")) {
        count += entry.path().filename().string().ends_with(".partial") ? 1 : 0;
    }
    return count;
}

class ServedTree : public ServedTreeFixture {};

// Each case puts one entry into build "b" that cannot be published; publishing "b" over
// the served "a" fails naming the entry and the rule, and "a" is served as it was.
TEST_F(ServedTree, RefusedBuildsLeaveTheServedTreeByteEqual) {
    ASSERT_EQ(Publish("a"), 0);
    const ServedFiles before = Served(dir_ / "out");
    ASSERT_GT(before.size(), 20u);
    const std::string b = dir_ / "b";
    const struct {
        const char* entry;
        std::function<void(const std::string& path)> make;
        const char* why;
    } cases[] = {
        {"data/huge.pak",
         [](const std::string& path) {
             PutFile(path, "");
             fs::resize_file(path, uintmax_t(1) << 31);  // sparse: no 2 GiB written
         },
         "data/huge.pak is 2147483648 bytes; a version map holds at most 2147483647"},
        {"data/locked.pak",
         [](const std::string& path) {
             PutFile(path, "x");
             fs::permissions(path, fs::perms::none);
         },
         "data/locked.pak cannot be read: Permission denied"},
        {"data/locked",
         [](const std::string& path) {
             PutFile(path + "/inside.pak", "x");
             fs::permissions(path, fs::perms::none);
         },
         "the folder data/locked cannot be listed: Permission denied"},
        {"data/outside.pak",
         [this](const std::string& path) {
             PutFile(dir_ / "secret.txt", "not part of the build");
             fs::create_directories(fs::path(path).parent_path());
             fs::create_symlink(dir_ / "secret.txt", path);
         },
         "data/outside.pak is a link that leads outside the build"},
        {"data/caf\xe9.pak", [](const std::string& path) { PutFile(path, "latin-1 name"); },
         "the name data/caf\\xe9.pak is not valid UTF-8"},
        {"data/pipe",
         [](const std::string& path) {
             fs::create_directories(fs::path(path).parent_path());
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         "data/pipe is a FIFO, not a file"},
        {"data/gone.pak",
         [](const std::string& path) {
             fs::create_directories(fs::path(path).parent_path());
             fs::create_symlink("never-there.pak", path);
         },
         "data/gone.pak is a link to nothing"},
        {"data/loop.pak",
         [](const std::string& path) {
             fs::create_directories(fs::path(path).parent_path());
             fs::create_symlink("loop.pak", path);
         },
         "data/loop.pak is a link loop"},
        {"data/linked",
         [](const std::string& path) {
             fs::create_directories(fs::path(path).parent_path());
             fs::create_symlink("../ZEMA_Data", path);
         },
         "data/linked is a link to a folder"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.entry);
        const std::string path = b + "/" + bad.entry;
        bad.make(path);
        std::string err;
        EXPECT_EQ(PublishAsPlainUser(BuildArgs("b", dir_ / "out"), dir_ / "err.txt", &err), 1);
        EXPECT_NE(err.find(b + ": " + bad.why), std::string::npos) << err;
        EXPECT_TRUE(Served(dir_ / "out") == before);
        EXPECT_EQ(PartialFolders(dir_ / "out"), 0);
        std::error_code code;
        fs::permissions(path, fs::perms::owner_all, code);
        fs::remove_all(path);
    }
    // Without the bad entries "b" is published and served in place of "a".
    ASSERT_EQ(Publish("b"), 0);
    const ServedFiles after = Served(dir_ / "out");
    EXPECT_EQ(after.count("game/ZEMA_Data/added.txt"), 1u);
    EXPECT_EQ(after.count("predownload/version_map.txt"), 1u);
}

// A second build links its unchanged files to the first one's, keeps the first as the
// previous version and removes the one before; each tree served is that of its build.
TEST_F(ServedTree, BuildsReplaceTheTreeWholeAndShareUnchangedFiles) {
    TempDir fresh;
    ASSERT_EQ(orv::PublishMain(BuildArgs("b", fresh.path())), 0);
    const ServedFiles onlyB = Served(fresh.path());

    ASSERT_EQ(Publish("a"), 0);
    const ServedFiles onlyA = Served(dir_ / "out");
    ASSERT_EQ(Publish("b"), 0);
    EXPECT_TRUE(Served(dir_ / "out") == onlyB);
    const std::string out = dir_ / "out";
    // pack_1 is the same in a's game, b's game and b's pre-download (which is build a).
    EXPECT_EQ(fs::hard_link_count(out + "/game/ZEMA_Data/pack_1.pak"), 3u);
    EXPECT_EQ(fs::hard_link_count(out + "/game/ZEMA_Data/pack_0.pak"), 1u);  // edited in b
    EXPECT_EQ(fs::hard_link_count(out + "/game/ZEMA.exe"), 1u);

    ASSERT_EQ(Publish("a"), 0);
    EXPECT_TRUE(Served(out) == onlyA);
    std::vector<std::string> versions;
    for (const auto& entry : fs::directory_iterator(out + "/.versions")) {
        versions.push_back(entry.path().filename().string());
    }
    std::sort(versions.begin(), versions.end());
    EXPECT_EQ(versions, (std::vector<std::string>{".lock", "2", "3", "current"}));
    EXPECT_EQ(fs::read_symlink(out + "/.versions/current"), "3");
}

// A tree written with product folders of its own (the earlier layout) is served from
// links afterwards; what it served stays until the swap, and nothing else in it is lost.
TEST_F(ServedTree, TreeOfTheEarlierLayoutIsTakenOver) {
    ASSERT_EQ(Publish("a"), 0);
    const std::string old = dir_ / "old";
    fs::create_directories(old);
    for (const char* product : {"game", "launcher", "gate"}) {
        fs::copy(dir_ / ("out/" + std::string(product)), old + "/" + product,
                 fs::copy_options::recursive);
    }
    PutFile(old + "/server/nginx.conf", "kept\n");
    const ServedFiles onlyA = Served(old);
    ASSERT_TRUE(onlyA == Served(dir_ / "out"));

    // A refused build changes nothing served, a good one takes the tree over.
    PutFile(dir_ / "b/data/caf\xe9.pak", "x");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(orv::PublishMain(BuildArgs("b", old)), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not valid UTF-8"), std::string::npos);
    EXPECT_TRUE(Served(old) == onlyA);
    fs::remove(dir_ / "b/data/caf\xe9.pak");
    ASSERT_EQ(orv::PublishMain(BuildArgs("b", old)), 0);
    TempDir fresh;
    ASSERT_EQ(orv::PublishMain(BuildArgs("b", fresh.path())), 0);
    EXPECT_TRUE(Served(old) == Served(fresh.path()));
    EXPECT_TRUE(fs::is_symlink(old + "/game"));
    EXPECT_TRUE(fs::is_symlink(old + "/predownload"));
    std::ifstream kept(old + "/server/nginx.conf");
    std::string line;
    EXPECT_TRUE(std::getline(kept, line) && line == "kept");
    for (const auto& entry : fs::directory_iterator(old)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == ".versions" || name == "server" || fs::is_symlink(entry.path()))
            << name << " left in the tree";
    }
}

}  // namespace
}  // namespace orvtest
