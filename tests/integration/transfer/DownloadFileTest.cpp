// File downloads against the test server: the retry rule, statuses, MD5 retries, part
// splitting and the answers that must not land in the file.
#include "EngineFixture.h"
#include "manifest/Sha256Digest.h"

namespace orvtest {
namespace {

HttpReply Status(int status) {
    HttpReply reply;
    reply.status = status;
    reply.body = "error page";
    return reply;
}

TEST_F(EngineTest, ServerErrorsEverywhereGiveThreeAttemptsPerAddressThenMinusThree) {
    server_.Route("/a/f.bin", [](const HttpRequest&, int) { return Status(500); });
    server_.Route("/b/f.bin", [](const HttpRequest&, int) { return Status(500); });
    UseAddresses({server_.BaseUrl() + "a", server_.BaseUrl() + "b/"});
    Queue("f.bin", "out/f.bin", "", 1000);
    ASSERT_TRUE(PumpUntilDone());
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, -3);
    EXPECT_EQ(done_[0].message, "0,500");
    EXPECT_EQ(done_[0].url, "f.bin");
    EXPECT_EQ(server_.Requests("/a/f.bin"), 3);
    EXPECT_EQ(server_.Requests("/b/f.bin"), 3);
    // The error pages never reached the file.
    EXPECT_EQ(Read("out/f.bin").find("error"), std::string::npos);
}

TEST_F(EngineTest, SuccessStatusesAndRetriedNotFound) {
    const std::string content = PatternBytes(70000);
    struct Case {
        const char* name;
        Handler handler;
        int requests;
    };
    const Case cases[] = {
        {"206", [&](const HttpRequest& r, int) { return ServeBytes(content, r); }, 1},
        {"whole-200",
         [&](const HttpRequest&, int) {
             HttpReply reply;
             reply.body = content;
             return reply;
         },
         1},
        {"404-twice",
         [&](const HttpRequest& r, int attempt) {
             return attempt < 2 ? Status(404) : ServeBytes(content, r);
         },
         3},
        {"cut-off-once",
         [&](const HttpRequest& r, int attempt) {
             HttpReply reply = ServeBytes(content, r);
             if (attempt == 0) {
                 reply.closeAfter = 30000;
             }
             return reply;
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        server_.Route(path, c.handler);
        done_.clear();
        Queue(path.substr(1), "files/" + std::string(c.name), Md5Of(content), 70000);
        ASSERT_TRUE(PumpUntilDone());
        EXPECT_EQ(done_[0].code, 0) << done_[0].message;
        EXPECT_EQ(server_.Requests(path), c.requests);
        EXPECT_EQ(Read("files/" + std::string(c.name)), content);
        EXPECT_FALSE(orv::FileExists(orv::ResumeRecordPath("files/" + std::string(c.name))));
    }
}

TEST_F(EngineTest, Md5MismatchRefetchesWholeFileUntilLastAddressThenMinusFour) {
    const std::string content = PatternBytes(5000);
    server_.ServeFile("/a/m.bin", content);
    server_.ServeFile("/b/m.bin", content);
    UseAddresses({server_.BaseUrl() + "a", server_.BaseUrl() + "b"});
    Queue("m.bin", "m.bin", Md5Of("something else"), 5000);
    ASSERT_TRUE(PumpUntilDone());
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, -4);
    EXPECT_EQ(done_[0].message, "check md5 error");
    EXPECT_EQ(server_.Requests("/a/m.bin"), 3);
    EXPECT_EQ(server_.Requests("/b/m.bin"), 3);
}

// A file with a signed SHA-256 must have it as well as the MD5: a file already on disk
// is taken only with both, and bytes that match the MD5 but not the SHA-256 are fetched
// again over every address and then refused with their own message.
TEST_F(EngineTest, Sha256IsCheckedBesideTheMd5) {
    const std::string content = PatternBytes(5000, 3);
    server_.ServeFile("/s.bin", content);
    const std::string wrong = orv::Sha256Hex("other bytes");
    const struct {
        const char* what;
        std::string sha256;
        int code;
        int requests;
    } cases[] = {
        {"right SHA-256: the file on disk is taken", orv::Sha256Hex(content), 0, 0},
        {"wrong SHA-256: fetched three times, then refused", wrong, -4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(orv::WriteWholeFile("s.bin", content));
        done_.clear();
        const int before = server_.Requests("/s.bin");
        engine_.Files().DownloadFile("s.bin", "s.bin", Md5Of(content), 5000, batch_, 0, 0,
                                     c.sha256);
        ASSERT_TRUE(PumpUntilDone());
        ASSERT_EQ(done_.size(), 1u);
        EXPECT_EQ(done_[0].code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(done_[0].message, orv::kSha256Mismatch);
        }
        EXPECT_EQ(server_.Requests("/s.bin") - before, c.requests);
    }
}

// A longer file left where a fresh download goes is cut to the new size, so the download
// succeeds with one fetch instead of failing its MD5 check and fetching again.
TEST_F(EngineTest, LongerFileOnDiskIsCutOnAFreshDownload) {
    const std::string content = PatternBytes(5000);
    server_.ServeFile("/l.bin", content);
    ASSERT_TRUE(orv::WriteWholeFile("l.bin", PatternBytes(9000, 7)));
    Queue("l.bin", "l.bin", Md5Of(content), 5000);
    ASSERT_TRUE(PumpUntilDone());
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(Read("l.bin"), content);
    EXPECT_EQ(server_.Requests("/l.bin"), 1);
}

// Names that are not valid in a URL as they stand reach the server as their own file;
// the caller hears of the name it queued.
TEST_F(EngineTest, NamesAreEscapedInTheRequestOnly) {
    const std::string content = PatternBytes(5000, 9);
    const std::string name = "dir one/a b#c?.dat";
    server_.ServeFile("/" + name, content);
    server_.ServeFile("/dir one/a b", "wrong file");
    Queue(name, "local/" + name, Md5Of(content), int32_t(content.size()));
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(done_[0].url, name);
    EXPECT_EQ(Read("local/" + name), content);
    ASSERT_EQ(server_.Requests("/" + name), 1);
    EXPECT_EQ(server_.RequestsOf("/" + name)[0].rawPath, "/dir%20one/a%20b%23c%3F.dat");
    EXPECT_EQ(server_.Requests("/dir one/a b"), 0);
}

TEST_F(EngineTest, EmptyFileIsCreatedWithoutRequest) {
    Queue("empty.txt", "deep/folder/empty.txt", "d41d8cd98f00b204e9800998ecf8427e", 0);
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_TRUE(orv::FileExists("deep/folder/empty.txt"));
    EXPECT_EQ(engine_.Files().WaitingCount(), 0u);
    EXPECT_EQ(server_.Requests("/empty.txt"), 0);
    // A file left over with other content is emptied, not taken as the empty file.
    ASSERT_TRUE(orv::WriteWholeFile("stale.txt", "left over"));
    Queue("stale.txt", "stale.txt", "d41d8cd98f00b204e9800998ecf8427e", 0);
    ASSERT_EQ(done_.size(), 2u);
    EXPECT_EQ(done_[1].code, 0);
    EXPECT_EQ(Read("stale.txt"), "");
}

// A listed size of 0 or less fetches nothing; only an empty file with the MD5 of no
// bytes is accepted, and it replaces whatever lay at the path.
TEST_F(EngineTest, EmptyAndNegativeSizesAreCheckedNotTrusted) {
    const std::string kEmpty = "d41d8cd98f00b204e9800998ecf8427e";
    struct Case {
        const char* name;
        std::string md5;
        int32_t size;
        int32_t code;
    };
    const Case cases[] = {
        {"empty md5 of no bytes", kEmpty, 0, 0},
        {"no md5", "", 0, 0},
        {"size 0 for a file with bytes", Md5Of("data"), 0, orv::kBadSize},
        {"negative size", kEmpty, -5, orv::kBadSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(orv::WriteWholeFile("z.bin", "stale partial download"));
        done_.clear();
        Queue("z.bin", "z.bin", c.md5, c.size);
        ASSERT_EQ(done_.size(), 1u);
        EXPECT_EQ(done_[0].code, c.code) << done_[0].message;
        if (c.code == 0) {
            EXPECT_TRUE(orv::FileExists("z.bin"));
            EXPECT_EQ(Read("z.bin"), "");
        }
        EXPECT_EQ(engine_.Files().WaitingCount(), 0u);
        EXPECT_EQ(engine_.Files().DownloadedBytes(), 0);
    }
    EXPECT_EQ(server_.Requests("/z.bin"), 0);
}

TEST_F(EngineTest, NoAddressFailsAtOnce) {
    UseAddresses({});
    engine_.Addresses().SelectDownload();
    Queue("x", "x", "", 10);
    // The gate configuration is empty, so the download list is the empty one given.
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, -1);
    EXPECT_EQ(done_[0].message, "DownloadFile URL is empty");
}

// Once its owner drops the batch, the engine's later completions and samples of its
// files go nowhere; the files are still fetched whole.
TEST_F(EngineTest, DroppedBatchHearsNothingMore) {
    const std::string content = PatternBytes(60000, 7);
    server_.Route("/late.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(content, r);
        reply.stallMs = 200;
        return reply;
    });
    int samples = 0;
    auto batch = std::make_shared<orv::FileBatch>();
    batch->fileDone = [this](int32_t code, const std::string& url, const std::string& m) {
        done_.push_back(FileDone{code, url, m});
    };
    batch->speedSample = [&samples](double) { ++samples; };
    engine_.Files().DownloadFile("late.bin", "late.bin", Md5Of(content), 60000, batch);
    batch.reset();
    ASSERT_TRUE(Pump([&] {
        return engine_.Files().WaitingCount() == 0 && engine_.Files().ActiveCount() == 0 &&
               Read("late.bin") == content;
    }));
    for (int i = 0; i < 20; ++i) {
        engine_.Update();
    }
    EXPECT_TRUE(done_.empty());
    EXPECT_EQ(samples, 0);
}

TEST_F(EngineTest, FilesSplitIntoThirtyTwoMebibyteParts) {
    const int32_t kPart = 33554432;
    const std::string content = PatternBytes(size_t(kPart) + 1);
    server_.ServeFile("/big.bin", content);
    Queue("big.bin", "one.bin", "", kPart);
    ASSERT_TRUE(PumpUntilDone(1, 20000));
    EXPECT_EQ(done_[0].code, 0);
    Queue("big.bin", "two.bin", Md5Of(content), kPart + 1);
    ASSERT_TRUE(PumpUntilDone(2, 20000));
    EXPECT_EQ(done_[1].code, 0) << done_[1].message;
    std::vector<std::string> ranges;
    for (const HttpRequest& request : server_.RequestsOf("/big.bin")) {
        ranges.push_back(request.Header("range"));
    }
    std::sort(ranges.begin() + 1, ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-33554431", "bytes=0-33554431",
                                                "bytes=33554432-33554432"}));
    EXPECT_EQ(Read("two.bin"), content);
}

// A part that starts inside the file, fetched from a server that answers with the
// wrong bytes: nothing may land at the part's offset.
TEST_F(EngineTest, WrongRangeAnswersWriteNothingAndFail) {
    const std::string content = PatternBytes(100000);
    const std::string md5 = Md5Of(content);
    struct Case {
        const char* name;
        Handler handler;
    };
    const Case cases[] = {
        {"wrong-content-range",
         [&](const HttpRequest&, int) {
             HttpReply reply;
             reply.status = 206;
             reply.body = content.substr(0, 50000);
             reply.headers.push_back({"Content-Range", "bytes 0-49999/100000"});
             return reply;
         }},
        {"no-content-range",
         [&](const HttpRequest&, int) {
             HttpReply reply;
             reply.status = 206;
             reply.body = content.substr(50000);
             return reply;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        const std::string local = std::string("r/") + c.name;
        server_.Route(path, c.handler);
        std::string half = content.substr(0, 50000) + std::string(50000, '\0');
        orv::CreateDirectories("r");
        ASSERT_TRUE(orv::WriteWholeFile(local, half));
        ASSERT_TRUE(orv::WriteResumeRecord(local, {{0, 50000, 99999}}, md5));
        done_.clear();
        Queue(path.substr(1), local, md5, 100000);
        ASSERT_TRUE(PumpUntilDone());
        EXPECT_EQ(done_[0].code, -3);
        EXPECT_EQ(done_[0].message.substr(0, 3), "23,") << done_[0].message;
        EXPECT_EQ(server_.Requests(path), 3);
        EXPECT_EQ(Read(local), half);
        EXPECT_TRUE(orv::FileExists(orv::ResumeRecordPath(local)));
    }
}

// A server need not honour ranges: its whole-file answer to a part that starts inside
// the file fills the part from the answer's bytes at the part's offset.
TEST_F(EngineTest, WholeFileAnswerFillsAResumedPart) {
    const std::string content = PatternBytes(100000);
    const std::string md5 = Md5Of(content);
    server_.Route("/whole", [&](const HttpRequest&, int) {
        HttpReply reply;
        reply.body = content;
        return reply;
    });
    orv::CreateDirectories("r");
    ASSERT_TRUE(
        orv::WriteWholeFile("r/whole", content.substr(0, 50000) + std::string(50000, '\0')));
    ASSERT_TRUE(orv::WriteResumeRecord("r/whole", {{0, 50000, 99999}}, md5));
    Queue("whole", "r/whole", md5, 100000);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(server_.Requests("/whole"), 1);
    EXPECT_EQ(Read("r/whole"), content);
}

}  // namespace
}  // namespace orvtest
