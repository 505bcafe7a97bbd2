/*
 * Checks WebClient against a local test server: successful and failed answers, unreachable
 * addresses, a server that stalls, and the lifetime of requests. Get hands back a request at once,
 * and the transfer moves on only while the client is polled. Tests therefore poll in a loop until
 * a request is done or the server has seen something. The caller owns each request and ends its
 * transfer by releasing it, whether or not the client still exists.
 */
#include "engine/net/WebClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "support/LocalHttpServer.h"

namespace {

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;
using nettest::LocalHttpServer;
using Answer = nettest::LocalHttpServer::Answer;
using nettest::RefusingPort;
using nettest::RunUntil;

// Polls the client until this one request is done and returns whether that happened. Polling
// serves the whole client, so other requests in progress move on as well.
bool Finish(WebClient& client, const WebRequest& request) {
    return RunUntil([&] { client.Poll(); }, [&] { return request.IsDone(); });
}

TEST(WebClientTest, AnswersFromTheServerAreDeliveredWithTheirBody) {
    // The length is given because the text begins with a zero byte, where a plain C string would
    // already end.
    const std::string binary("\x00\xff\x01 bytes\r\n", 10);
    LocalHttpServer server({
        {"/text", Answer::Body("hello, world", 200)},
        {"/empty", Answer::Body("", 200)},
        {"/binary", Answer::Body(binary, 200)},
        {"/missing", Answer::Body("no such page", 404)},
        {"/broken", Answer::Body("server trouble", 500)},
        {"/moved", Answer::Redirect("/text")},
    });
    struct Case {
        const char* path;
        WebRequestResult result;
        long code;
        std::string body;
        const char* error;
    };
    // An HTTP error status is still an answer: for 404 and 500 the code and body are delivered as
    // usual, and the result and error text mark the failure. The redirect is followed, so its case
    // expects the body and status of /text.
    const Case cases[] = {
        {"/text", WebRequestResult::Success, 200, "hello, world", ""},
        {"/empty", WebRequestResult::Success, 200, "", ""},
        {"/binary", WebRequestResult::Success, 200, binary, ""},
        {"/missing", WebRequestResult::ProtocolError, 404, "no such page", "HTTP status 404"},
        {"/broken", WebRequestResult::ProtocolError, 500, "server trouble", "HTTP status 500"},
        {"/moved", WebRequestResult::Success, 200, "hello, world", ""},
    };
    WebClient client;
    // All at once: each request has its own transfer and gets its own answer.
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (const auto& c : cases)
        requests.push_back(client.Get(server.Url(c.path)));
    // Requests are awaited in the order they were started, but may finish in any order; each one
    // keeps its answer until it is read here.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& request = *requests[i];
        ASSERT_TRUE(Finish(client, request)) << c.path;
        // The URL stays the one asked for, even when a redirect led elsewhere.
        EXPECT_EQ(request.GetUrl(), server.Url(c.path));
        EXPECT_EQ(request.GetResult(), c.result) << c.path;
        EXPECT_EQ(request.GetResponseCode(), c.code) << c.path;
        EXPECT_EQ(request.GetBody(), c.body) << c.path;
        // Comparing the byte count as well catches a body cut short at a zero byte.
        EXPECT_EQ(request.GetBodyBytes().size(), c.body.size()) << c.path;
        EXPECT_EQ(request.GetError(), c.error) << c.path;
    }
    EXPECT_EQ(server.Received("/text"), 2);  // once directly, once through the redirect
}

TEST(WebClientTest, FailuresToReachAServerAreConnectionErrors) {
    const RefusingPort refusing;
    const std::string cases[] = {
        refusing.Url("/text"),
        // Only http and https: a URL must not reach local files or other services.
        "file:///etc/hostname",
        "ftp://127.0.0.1/file",
        "not a url at all",
        "",
    };
    WebClient client;
    for (const auto& url : cases) {
        const auto request = client.Get(url);
        // Get doesn't report failure itself. Even a URL that can't be used gives a request that is
        // not yet done, and the error arrives through Poll like any other outcome.
        EXPECT_FALSE(request->IsDone());
        ASSERT_TRUE(Finish(client, *request)) << url;
        EXPECT_EQ(request->GetResult(), WebRequestResult::ConnectionError) << url;
        EXPECT_FALSE(request->GetError().empty()) << url;
        // Without an HTTP answer there is no status, which reads as 0.
        EXPECT_EQ(request->GetResponseCode(), 0) << url;
        EXPECT_EQ(request->GetBody(), "") << url;
    }
}

TEST(WebClientTest, RefusedConnectionNamesTheCause) {
    const RefusingPort refusing;
    WebClient client;
    const auto request = client.Get(refusing.Url("/"));
    ASSERT_TRUE(Finish(client, *request));
    // Leaving out the first letter lets the search match both "Connect" and "connect".
    EXPECT_NE(request->GetError().find("onnect"), std::string::npos) << request->GetError();
}

TEST(WebClientTest, PollNeverWaitsForAStalledServer) {
    LocalHttpServer server({{"/slow", Answer::Stalled("at last")}});
    WebClient client;
    const auto request = client.Get(server.Url("/slow"));
    // Polling got the request to the server and returned each time although no answer came.
    ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return server.Received("/slow") == 1; }));
    // The server is known to hold the request and to be sending nothing, so a Poll that waited for
    // data would hang here.
    for (int i = 0; i < 20; ++i)
        client.Poll();
    EXPECT_FALSE(request->IsDone());

    // Lets the held answer go, which shows that the stalled request was still alive and can finish
    // normally.
    server.Release();
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_EQ(request->GetResult(), WebRequestResult::Success);
    EXPECT_EQ(request->GetBody(), "at last");
}

TEST(WebClientTest, ReleasingARequestEndsItsTransferOnce) {
    LocalHttpServer server({{"/slow", Answer::Stalled("never read")}, {"/text", Answer::Body("hello")}});
    // The live count spans all clients, so the test compares with the value it found at the start
    // and not with zero.
    const std::size_t before = WebRequest::LiveCount();
    {
        WebClient client;
        auto running = client.Get(server.Url("/slow"));
        auto finished = client.Get(server.Url("/text"));
        EXPECT_EQ(WebRequest::LiveCount(), before + 2);
        ASSERT_TRUE(Finish(client, *finished));
        // Waits until the server has received the slow request, so that the release below falls in
        // the middle of a transfer.
        ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return server.Received("/slow") == 1; }));

        // Released mid-transfer: off the queue, connection closed, and the client goes on without it.
        running.reset();
        EXPECT_EQ(WebRequest::LiveCount(), before + 1);
        // The server noticing the hang-up proves that the connection was really closed and not
        // just forgotten by the client.
        ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return server.HungUp() == 1; }));
        finished.reset();
        EXPECT_EQ(WebRequest::LiveCount(), before);

        // A request may outlive the client that made it.
        auto orphan = client.Get(server.Url("/slow"));
        EXPECT_EQ(WebRequest::LiveCount(), before + 1);
        {
            WebClient other;
            // The assignment releases the slow request of the outer client and takes over one from
            // the inner client, which ends at the closing brace. The live count stays one above
            // the start.
            orphan = other.Get(server.Url("/text"));
        }
        // The inner client was never polled, so its request remains unfinished.
        EXPECT_FALSE(orphan->IsDone());
        // Releasing the request now must work without its client, which is already gone.
        orphan.reset();
    }
    EXPECT_EQ(WebRequest::LiveCount(), before);
}

}  // namespace
