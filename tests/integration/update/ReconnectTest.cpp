// A download that fails for a network reason is retried by the game flow on its own,
// after a growing pause, before the error box: a server that is back in time leaves no
// box; one that stays away, or a failure no retry cures, ends in the box.
#include <atomic>
#include <filesystem>
#include <memory>

#include "FlowFixture.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kV1 = "10077_1_1";

FileSet Build() {
    return {{"ZEMA.exe", Content(40000, 81)},
            {"data/a.bin", Content(90000, 82)},
            {"data/b.bin", Content(3000, 83)}};
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class Reconnect : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        WriteBuild(kV1, Build());
        PublishGame(kV1, {});
        ServeTree();
    }
    // The game's files answer `status` to their first `failing` requests in all (every
    // request when negative), and their bytes after.
    void FailFiles(int status, int failing) {
        auto served = std::make_shared<std::atomic<int>>(0);
        for (const auto& entry : fs::recursive_directory_iterator(cdnDir_ + "/game")) {
            const std::string relative = fs::relative(entry.path(), cdnDir_).string();
            if (!entry.is_regular_file() || relative.find("version_map") != std::string::npos) {
                continue;
            }
            const std::string content = ReadFile(entry.path().string());
            server_.Route("/" + relative, [=](const HttpRequest& request, int) {
                if (failing < 0 || served->fetch_add(1) < failing) {
                    HttpReply reply;
                    reply.status = status;
                    reply.body = "down";
                    return reply;
                }
                return ServeBytes(content, request);
            });
        }
    }
};

TEST_F(Reconnect, AServerBackWithinTheRoundsInstallsWithoutTheBox) {
    // More failures than the engine's own attempts per file: the flow's rounds carry it.
    FailFiles(503, 12);
    const RunResult run = Run(orv::CtlCommand::kInstall, true);
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err.find("STRING_ERROR_UPDATE"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("STRING_DOWNLOAD_RECONNECTING 1/5"), std::string::npos) << run.out;
    ExpectGameFolderEquals(Build());
}

TEST_F(Reconnect, AServerThatStaysAwayShowsTheBoxAfterTheLastRound) {
    FailFiles(503, -1);
    const RunResult run = Run(orv::CtlCommand::kInstall, true);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("STRING_ERROR_UPDATE"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(",503"), std::string::npos) << run.err;
    for (int round = 1; round <= 5; ++round) {
        EXPECT_EQ(Count(run.out, "STRING_DOWNLOAD_RECONNECTING " + std::to_string(round) + "/5"),
                  1u)
            << run.out;
    }
    EXPECT_EQ(run.out.find("RECONNECTING 6/"), std::string::npos) << run.out;
}

TEST_F(Reconnect, AMissingFileIsNotRetried) {
    FailFiles(404, -1);
    const RunResult run = Run(orv::CtlCommand::kInstall, true);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(",404"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("STRING_DOWNLOAD_RECONNECTING"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace orvtest
