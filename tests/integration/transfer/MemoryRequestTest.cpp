// Blocking requests against the test server.
#include "EngineFixture.h"

namespace orvtest {
namespace {

// Builds a reply with only status and body set; every other field keeps HttpReply's defaults.
HttpReply Reply(int status, const std::string& body) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Address a answers 503 every time, so it is tried three times before b's single 200 answers;
// requestText is the path, a slash, then the empty post body.
TEST_F(EngineTest, DownloadMemoryMovesToTheNextAddressAfterThreeFailures) {
    server_.Route("/a/version_map.txt", [](const HttpRequest&, int) { return Reply(503, "busy"); });
    server_.Route("/b/version_map.txt", [](const HttpRequest&, int) { return Reply(200, "{}"); });
    UseAddresses({server_.BaseUrl() + "a", server_.BaseUrl() + "b"});
    const orv::RequestAnswer answer = engine_.Requests().DownloadMemory("version_map.txt", "");
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.body, "{}");
    EXPECT_EQ(answer.message, "");
    EXPECT_EQ(answer.requestText, "version_map.txt/");
    EXPECT_EQ(server_.Requests("/a/version_map.txt"), 3);
    EXPECT_EQ(server_.Requests("/b/version_map.txt"), 1);
}

TEST_F(EngineTest, DownloadMemoryResults) {
    server_.Route("/text", [](const HttpRequest&, int) { return Reply(200, "plain text"); });
    server_.Route("/post", [](const HttpRequest& r, int) {
        return Reply(r.method == "POST" ? 200 : 405, "[" + r.body + "]");
    });
    server_.Route("/gone", [](const HttpRequest&, int) { return Reply(404, "no"); });
    // A plain 200 gives code 0 and the body, yet its message is still not empty.
    const orv::RequestAnswer text = engine_.Requests().DownloadMemory("text", "");
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.body, "plain text");
    EXPECT_FALSE(text.message.empty());
    // A non-empty second argument is sent as a POST: the route answers 405 to any other method,
    // and the body comes back as "[1]".
    const orv::RequestAnswer post = engine_.Requests().DownloadMemory("post", "1");
    EXPECT_EQ(post.code, 0);
    EXPECT_EQ(post.body, "[1]");
    EXPECT_EQ(post.requestText, "post/1");
    // A 404 is retried like any failure, three requests in all, and ends with code -2 and the
    // status text as the message.
    const orv::RequestAnswer gone = engine_.Requests().DownloadMemory("gone", "");
    EXPECT_EQ(gone.code, -2);
    EXPECT_EQ(gone.message, "404");
    EXPECT_EQ(server_.Requests("/gone"), 3);

    // With an empty address list DownloadMemory still answers, with code -1, while ProbeFile is
    // neither addressed nor answered.
    UseAddresses({});
    const orv::RequestAnswer none = engine_.Requests().DownloadMemory("x", "");
    EXPECT_TRUE(none.answered);
    EXPECT_EQ(none.code, -1);
    EXPECT_EQ(none.message, "DownloadMemory URL is empty");
    const orv::ProbeAnswer noProbe = engine_.Requests().ProbeFile("x", "");
    EXPECT_FALSE(noProbe.addressed);
    EXPECT_FALSE(noProbe.answered);
}

// For a probe, a 2xx means the file exists and a 404 is a clean "missing" after one request. A 500
// is a failure, retried three times.
TEST_F(EngineTest, ProbeFileAnswers) {
    server_.ServeFile("/here", "abc");
    server_.Route("/missing", [](const HttpRequest&, int) { return Reply(404, "no"); });
    server_.Route("/broken", [](const HttpRequest&, int) { return Reply(500, "err"); });
    const orv::ProbeAnswer here = engine_.Requests().ProbeFile("here", "");
    EXPECT_TRUE(here.addressed);
    EXPECT_TRUE(here.answered);
    EXPECT_EQ(here.code, 0);
    EXPECT_TRUE(here.exists);
    // The probe asks for the first byte only.
    EXPECT_EQ(server_.RequestsOf("/here")[0].Header("range"), "bytes=0-0");
    const orv::ProbeAnswer missing = engine_.Requests().ProbeFile("missing", "");
    EXPECT_EQ(missing.code, 0);
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(server_.Requests("/missing"), 1);
    const orv::ProbeAnswer broken = engine_.Requests().ProbeFile("broken", "");
    EXPECT_EQ(broken.code, -2);
    // A failed probe on a 500 carries this text, not the status as DownloadMemory does.
    EXPECT_EQ(broken.message, "No error");
    EXPECT_EQ(server_.Requests("/broken"), 3);
}

// RequestUrl takes a full URL instead of a path under the selected address, and it follows the
// redirect to /echo.
TEST_F(EngineTest, RequestUrlFollowsRedirects) {
    server_.Route("/ip",
                  [this](const HttpRequest&, int) { return Redirect(server_.BaseUrl() + "echo"); });
    server_.Route("/echo", [](const HttpRequest&, int) { return Reply(200, "203.0.113.7"); });
    const orv::RequestAnswer answer = engine_.Requests().RequestUrl(server_.BaseUrl() + "ip", "");
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.body, "203.0.113.7");
    // One request on /ip: following the redirect counts as no retry.
    EXPECT_EQ(server_.Requests("/ip"), 1);
}

// A server that ignores the range of the existence probe would send the whole file; the
// probe takes the answer's status and stops at its first bytes (this body would take
// minutes at its pace, past every time-out of the probe).
TEST_F(EngineTest, ProbeStopsAtTheFirstBytesWhenTheRangeIsIgnored) {
    server_.Route("/big.bin", [](const HttpRequest&, int) {
        // 4 << 20 is 4194304 bytes; at 16384 bytes a second that is 256 s, far past any probe
        // time-out.
        HttpReply reply = Reply(200, PatternBytes(4 << 20));
        reply.bytesPerSecond = 16384;
        return reply;
    });
    const orv::ProbeAnswer probe = engine_.Requests().ProbeFile("big.bin", "");
    EXPECT_TRUE(probe.answered);
    EXPECT_EQ(probe.code, 0) << probe.message;
    EXPECT_TRUE(probe.exists);
    // A single request: the probe answered from the status and first bytes, with no retry.
    EXPECT_EQ(server_.Requests("/big.bin"), 1);
}

// Only http and https are spoken: a redirect (or an address) to any other scheme fails
// the request instead of reading a local file or reaching another kind of server.
TEST_F(EngineTest, OtherSchemesThanHttpAndHttpsAreRefused) {
    orvtest::TempDir secret;
    const std::string file = secret / "secret.txt";
    // The file holds a marker that must not show up in any answer's body.
    ASSERT_TRUE(orv::WriteWholeFile(file, "local secret"));
    server_.Route("/ip", [file](const HttpRequest&, int) { return Redirect("file://" + file); });
    const orv::RequestAnswer redirected =
        engine_.Requests().RequestUrl(server_.BaseUrl() + "ip", "");
    // Refused with a negative code whether the file scheme comes through a redirect or as the
    // direct address.
    EXPECT_LT(redirected.code, 0);
    EXPECT_EQ(redirected.body.find("local secret"), std::string::npos);
    const orv::RequestAnswer direct = engine_.Requests().RequestUrl("file://" + file, "");
    EXPECT_LT(direct.code, 0);
    EXPECT_EQ(direct.body.find("local secret"), std::string::npos);
}

// An engine that stopped running answers nothing: callers must not act on the answer.
TEST_F(EngineTest, StoppedEngineAnswersNothing) {
    server_.Route("/text", [](const HttpRequest&, int) { return Reply(200, "plain text"); });
    // Stopped before any request is made, so the blocking calls return unanswered.
    engine_.StopRunning();
    EXPECT_FALSE(engine_.Requests().DownloadMemory("text", "").answered);
    EXPECT_FALSE(engine_.Requests().RequestUrl(server_.BaseUrl() + "text", "").answered);
    const orv::ProbeAnswer probe = engine_.Requests().ProbeFile("text", "");
    // The probe still has its address, since the list is set, but gets no answer.
    EXPECT_TRUE(probe.addressed);
    EXPECT_FALSE(probe.answered);
}

}  // namespace
}  // namespace orvtest
