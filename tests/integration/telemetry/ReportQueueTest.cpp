// The report queue sending through the engine's blocking requests to the test server.
#include <gtest/gtest.h>

#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "telemetry/ReportQueue.h"
#include "transfer/DownloadEngine.h"

namespace orvtest {
namespace {

HttpReply Reply(int status, const std::string& body) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Posted reports wait until SendNext sends them, one per call and in post order. The attribution
// URL goes out as a GET with the body as its query, and the others go out as JSON POSTs.
TEST(ReportQueue, ReportsLeaveTheQueueInOrder) {
    TempDir temp;
    CurrentDir here(temp.path());
    // The working folder is the temporary one, so ./save is created inside it.
    orv::CreateDirectories("./save");
    TestHttpServer server;
    ASSERT_TRUE(server.Start());
    server.Route("/track", [](const HttpRequest&, int) { return Reply(200, "ok"); });
    server.Route("/v1/adjust", [](const HttpRequest&, int) { return Reply(200, "ok"); });
    const std::string track = server.BaseUrl() + "track";
    const std::string attribution = server.BaseUrl() + "v1/adjust";
    orv::RecordOnlyEvents events;
    orv::DownloadEngine engine(events);
    engine.Initialize(orv::TransferSettings{});
    std::string lastResponse;
    orv::ReportQueue queue([&](const std::string& body, const std::string& url) {
        // The third argument is true only for the attribution URL, and that is the request the
        // server sees as a GET.
        lastResponse = engine.Requests().SendReport(body, url, url == attribution);
    });

    queue.Post(R"({"n":"1"})", track, false);
    queue.Post(R"({"n":"2"})", track, false);
    queue.Post("event=x&v=1", attribution, false);
    EXPECT_EQ(queue.Queued(track), 2u);
    EXPECT_EQ(server.Requests("/track"), 0);
    // Four calls for three queued reports; the counts below show that the extra call sent nothing.
    for (int i = 0; i < 4; ++i) {
        queue.SendNext();
    }
    EXPECT_EQ(queue.Queued(track), 0u);
    const std::vector<HttpRequest> tracked = server.RequestsOf("/track");
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[0].method, "POST");
    EXPECT_EQ(tracked[0].body, R"({"n":"1"})");
    EXPECT_EQ(tracked[1].body, R"({"n":"2"})");
    EXPECT_EQ(tracked[0].Header("content-type"), "application/json; charset=UTF-8");
    const std::vector<HttpRequest> adjusted = server.RequestsOf("/v1/adjust");
    ASSERT_EQ(adjusted.size(), 1u);
    EXPECT_EQ(adjusted[0].method, "GET");
    EXPECT_EQ(adjusted[0].query, "event=x&v=1");
    EXPECT_EQ(lastResponse, "ok");

    // With true the report goes out at once, without SendNext, so the server's count rises to 3
    // straight away.
    queue.Post("now", track, true);
    EXPECT_EQ(server.Requests("/track"), 3);
    engine.Shutdown();
    server.Stop();
}

}  // namespace
}  // namespace orvtest
