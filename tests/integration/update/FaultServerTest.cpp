// The game install against a server that misbehaves: error statuses, cut bodies, flipped
// bytes, wrong or ignored ranges and stalls, and version maps whose sizes lie, with file names that
// need escaping. An install ends equal to the build or fails with a clear message, and
// never leaves a byte in the game folder that the build does not have.
#include <filesystem>
#include <map>
#include <memory>

#include "FlowFixture.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kV1 = "10077_1_1";

FileSet Build() {
    return {
        {"ZEMA.exe", Content(40000, 71)},
        {"a b#c?.dat", Content(90000, 72)},
        {"data/x+y %z.bin", Content(3000, 73)},
        {"data/plain.txt", "plain\n"},
    };
}

using Fault = std::function<HttpReply(const std::string& content, const HttpRequest& request)>;

HttpReply Flipped(const std::string& content, const HttpRequest& request) {
    std::string bad = content;
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x01);
    return ServeBytes(bad, request);
}

// 200 with the whole file, whatever range was asked for: ranges are optional in HTTP.
HttpReply RangeIgnored(const std::string& content, const HttpRequest&) {
    HttpReply reply;
    reply.body = content;
    return reply;
}

class FaultServer : public FlowFixture {
  protected:
    // Every game file answers with `fault` on the attempts before `healedFrom` (all of
    // them when it is negative), and correctly after.
    void ServeWithFault(const Fault& fault, int healedFrom) {
        for (const auto& entry : fs::recursive_directory_iterator(cdnDir_ + "/game")) {
            const std::string relative = fs::relative(entry.path(), cdnDir_).string();
            if (!entry.is_regular_file() || relative.find("version_map") != std::string::npos) {
                continue;
            }
            const std::string content = ReadFile(entry.path().string());
            server_.Route("/" + relative, [=](const HttpRequest& request, int attempt) {
                if (healedFrom >= 0 && attempt >= healedFrom) {
                    return ServeBytes(content, request);
                }
                return fault(content, request);
            });
        }
    }

    // Every file in the game folder is the build's own (files may be missing).
    void ExpectNoForeignBytes() {
        const FileSet build = Build();
        if (!fs::exists(GameDir())) {
            return;
        }
        for (const auto& entry : fs::recursive_directory_iterator(GameDir())) {
            const std::string name = fs::relative(entry.path(), GameDir()).string();
            auto it = build.find(name);
            if (entry.is_regular_file() && it != build.end()) {
                EXPECT_TRUE(ReadFile(entry.path().string()) == it->second) << name;
            }
        }
    }
};

TEST_F(FaultServer, PassingFaultsEndInTheExactBuild) {
    const std::vector<std::pair<const char*, Fault>> faults = {
        {"server error",
         [](const std::string&, const HttpRequest&) {
             HttpReply reply;
             reply.status = 503;
             reply.body = "busy";
             return reply;
         }},
        {"cut body",
         [](const std::string& content, const HttpRequest& request) {
             HttpReply reply = ServeBytes(content, request);
             reply.closeAfter = reply.body.size() / 2;
             return reply;
         }},
        {"flipped byte", Flipped},
        {"wrong content range",
         [](const std::string& content, const HttpRequest&) {
             HttpReply reply;
             reply.status = 206;
             reply.body = content.substr(1);
             reply.headers.push_back({"Content-Range", "bytes 1-" +
                                                           std::to_string(content.size() - 1) +
                                                           "/" + std::to_string(content.size())});
             return reply;
         }},
        {"range ignored", RangeIgnored},
        {"stall",
         [](const std::string& content, const HttpRequest& request) {
             HttpReply reply = ServeBytes(content, request);
             reply.stallMs = 300;
             return reply;
         }},
    };
    WriteBuild(kV1, Build());
    PublishGame(kV1, {});
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        fs::remove_all(GameDir());
        fs::remove_all(LauncherDir() + "/update");
        ServeWithFault(fault, 1);
        const RunResult run = Run(orv::CtlCommand::kInstall, true);
        ASSERT_EQ(run.code, 0) << run.err << run.out;
        ExpectGameFolderEquals(Build());
        ServeTree();  // fresh attempt counters for the next fault
    }
}

// Fresh downloads, and downloads resumed after a cut body: a whole file answered to a
// request for its rest must not be written at the resumed position.
TEST_F(FaultServer, ServerThatNeverHonoursRangesStillInstalls) {
    WriteBuild(kV1, Build());
    PublishGame(kV1, {});
    for (const bool cutFirst : {false, true}) {
        SCOPED_TRACE(cutFirst ? "resumed after a cut body" : "fresh");
        fs::remove_all(GameDir());
        fs::remove_all(LauncherDir() + "/update");
        ServeTree();
        auto served = std::make_shared<std::map<std::string, int>>();
        ServeWithFault(
            [served, cutFirst](const std::string& content, const HttpRequest& request) {
                if (cutFirst && (*served)[request.path]++ == 0) {
                    HttpReply reply = ServeBytes(content, request);
                    reply.closeAfter = reply.body.size() / 2;
                    return reply;
                }
                return RangeIgnored(content, request);
            },
            -1);
        const RunResult run = Run(orv::CtlCommand::kInstall, true);
        ASSERT_EQ(run.code, 0) << run.err << run.out;
        ExpectGameFolderEquals(Build());
    }
}

TEST_F(FaultServer, LastingFaultsAndLyingSizesFailCleanly) {
    WriteBuild(kV1, Build());
    PublishGame(kV1, {});
    const std::string map = ReadFile(cdnDir_ + "/game/version_map.txt");
    const size_t exeAt = map.find("\"md5\" : \"", map.find("\"ZEMA.exe\""));
    ASSERT_NE(exeAt, std::string::npos) << map;
    const std::string exeMd5 = map.substr(exeAt + 9, 32);
    struct Case {
        const char* name;
        std::string from;  // a text of the published map and what replaces it
        std::string to;
        bool flip;
        const char* message;
    };
    const Case cases[] = {
        {"flipped bytes on every attempt", "", "", true, "check md5 error"},
        {"size 0 for a file with bytes", "\"size\" : 40000", "\"size\" : 0", false, "bad size"},
        {"negative size", "\"size\" : 40000", "\"size\" : -40000", false, "bad size"},
        {"no md5", "\"" + exeMd5 + "\"", "\"\"", false, "Invalid file md5"},
        {"size larger than the file", "\"size\" : 40000", "\"size\" : 50000", false, "0,416"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(GameDir());
        fs::remove_all(LauncherDir() + "/update");
        ServeTree();
        std::string lying = map;
        if (!c.from.empty()) {
            const size_t at = lying.find(c.from);
            ASSERT_NE(at, std::string::npos) << map;
            lying.replace(at, c.from.size(), c.to);
        }
        server_.ServeFile("/game/version_map.txt", lying);
        if (c.flip) {
            ServeWithFault(Flipped, -1);
        }
        const RunResult run = Run(orv::CtlCommand::kInstall, true);
        EXPECT_NE(run.code, 0) << run.out;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        ExpectNoForeignBytes();
        EXPECT_FALSE(fs::exists(GameDir() + "/ZEMA.exe"));
    }
}

}  // namespace
}  // namespace orvtest
