// Blocking requests and report posting against the test server.
#include "EngineFixture.h"

namespace orvtest {
namespace {

struct Answer {
    int32_t code = 99;
    std::string request;
    std::string body;
    std::string message;
    bool exists = false;
    int calls = 0;
};

orv::MemoryCallback Into(Answer* answer) {
    return [answer](int32_t, int32_t code, const std::string& request, const char* data,
                    int32_t size, const std::string& message) {
        answer->code = code;
        answer->request = request;
        answer->body = data ? std::string(data, size_t(size)) : std::string();
        answer->message = message;
        ++answer->calls;
    };
}

orv::ProbeCallback ProbeInto(Answer* answer) {
    return [answer](int32_t, int32_t code, const std::string& request, bool exists,
                    const std::string& message) {
        answer->code = code;
        answer->request = request;
        answer->exists = exists;
        answer->message = message;
        ++answer->calls;
    };
}

HttpReply Reply(int status, const std::string& body) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

TEST_F(EngineTest, DownloadMemoryMovesToTheNextAddressAfterThreeFailures) {
    server_.Route("/a/version_map.txt", [](const HttpRequest&, int) { return Reply(503, "busy"); });
    server_.Route("/b/version_map.txt", [](const HttpRequest&, int) { return Reply(200, "{}"); });
    UseAddresses({server_.BaseUrl() + "a", server_.BaseUrl() + "b"});
    Answer answer;
    EXPECT_TRUE(engine_.DownloadMemory("version_map.txt", "", Into(&answer), 3));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.body, "{}");
    EXPECT_EQ(answer.message, "");
    EXPECT_EQ(answer.request, "version_map.txt/");
    EXPECT_EQ(server_.Requests("/a/version_map.txt"), 3);
    EXPECT_EQ(server_.Requests("/b/version_map.txt"), 1);
}

TEST_F(EngineTest, DownloadMemoryResults) {
    server_.Route("/text", [](const HttpRequest&, int) { return Reply(200, "plain text"); });
    server_.Route("/post", [](const HttpRequest& r, int) {
        return Reply(r.method == "POST" ? 200 : 405, "[" + r.body + "]");
    });
    server_.Route("/gone", [](const HttpRequest&, int) { return Reply(404, "no"); });
    Answer text;
    engine_.DownloadMemory("text", "", Into(&text), 1);
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.body, "plain text");
    EXPECT_FALSE(text.message.empty());
    Answer post;
    engine_.DownloadMemory("post", "1", Into(&post), 1);
    EXPECT_EQ(post.code, 0);
    EXPECT_EQ(post.body, "[1]");
    EXPECT_EQ(post.request, "post/1");
    Answer gone;
    engine_.DownloadMemory("gone", "", Into(&gone), 1);
    EXPECT_EQ(gone.code, -2);
    EXPECT_EQ(gone.message, "404");
    EXPECT_EQ(server_.Requests("/gone"), 3);

    UseAddresses({});
    Answer none;
    EXPECT_FALSE(engine_.DownloadMemory("x", "", Into(&none), 1));
    EXPECT_EQ(none.code, -1);
    EXPECT_EQ(none.message, "DownloadMemory URL is empty");
    Answer noProbe;
    EXPECT_FALSE(engine_.ProbeFile("x", "", ProbeInto(&noProbe), 1));
    EXPECT_EQ(noProbe.calls, 0);
}

TEST_F(EngineTest, ProbeFileAnswers) {
    server_.ServeFile("/here", "abc");
    server_.Route("/missing", [](const HttpRequest&, int) { return Reply(404, "no"); });
    server_.Route("/broken", [](const HttpRequest&, int) { return Reply(500, "err"); });
    Answer here;
    EXPECT_TRUE(engine_.ProbeFile("here", "", ProbeInto(&here), 1));
    EXPECT_EQ(here.code, 0);
    EXPECT_TRUE(here.exists);
    EXPECT_EQ(server_.RequestsOf("/here")[0].Header("range"), "bytes=0-0");
    Answer missing;
    engine_.ProbeFile("missing", "", ProbeInto(&missing), 1);
    EXPECT_EQ(missing.code, 0);
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(server_.Requests("/missing"), 1);
    Answer broken;
    engine_.ProbeFile("broken", "", ProbeInto(&broken), 1);
    EXPECT_EQ(broken.code, -2);
    EXPECT_EQ(broken.message, "No error");
    EXPECT_EQ(server_.Requests("/broken"), 3);
}

TEST_F(EngineTest, RequestUrlFollowsRedirects) {
    server_.Route("/ip",
                  [this](const HttpRequest&, int) { return Redirect(server_.BaseUrl() + "echo"); });
    server_.Route("/echo", [](const HttpRequest&, int) { return Reply(200, "203.0.113.7"); });
    Answer answer;
    EXPECT_TRUE(engine_.RequestUrl(server_.BaseUrl() + "ip", "", Into(&answer), 2));
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.body, "203.0.113.7");
    EXPECT_EQ(server_.Requests("/ip"), 1);
}

TEST_F(EngineTest, ReportsLeaveTheQueueInOrder) {
    server_.Route("/track", [](const HttpRequest&, int) { return Reply(200, "ok"); });
    server_.Route("/v1/adjust", [](const HttpRequest&, int) { return Reply(200, "ok"); });
    const std::string track = server_.BaseUrl() + "track";
    const std::string attribution = server_.BaseUrl() + "v1/adjust";
    engine_.SetAttributionUrl(attribution);
    engine_.PostReport(R"({"n":"1"})", track, false);
    engine_.PostReport(R"({"n":"2"})", track, false);
    engine_.PostReport("event=x&v=1", attribution, false);
    EXPECT_EQ(engine_.QueuedReports(track), 2u);
    EXPECT_EQ(server_.Requests("/track"), 0);
    for (int i = 0; i < 4; ++i) {
        engine_.PostNextQueuedReport();
    }
    EXPECT_EQ(engine_.QueuedReports(track), 0u);
    const std::vector<HttpRequest> tracked = server_.RequestsOf("/track");
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[0].method, "POST");
    EXPECT_EQ(tracked[0].body, R"({"n":"1"})");
    EXPECT_EQ(tracked[1].body, R"({"n":"2"})");
    EXPECT_EQ(tracked[0].Header("content-type"), "application/json; charset=UTF-8");
    const std::vector<HttpRequest> adjusted = server_.RequestsOf("/v1/adjust");
    ASSERT_EQ(adjusted.size(), 1u);
    EXPECT_EQ(adjusted[0].method, "GET");
    EXPECT_EQ(adjusted[0].query, "event=x&v=1");
    EXPECT_EQ(engine_.LastResponse(), "ok");

    engine_.PostReport("now", track, true);
    EXPECT_EQ(server_.Requests("/track"), 3);
}

}  // namespace
}  // namespace orvtest
