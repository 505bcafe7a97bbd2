/*
 * Checks a WebClient running over libcurl against local servers that answer, stall, cut a body
 * short or refuse the connection. Get hands back a request that is not yet done; RunUntil then
 * calls Poll over and over, and the test reads result, code, body and error from the request. A
 * transfer leaves the client's queue before its body is put together, so an empty queue does not
 * mean the requests are done. The live request count, the default timeouts and the backend slot
 * are process-wide, so tests that change them put them back.
 */
#include "engine/net/WebClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/curl/CurlBackend.h"
#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/net/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/SlowLookup.h"

namespace {

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;
using nettest::LocalHttpServer;
using Answer = nettest::LocalHttpServer::Answer;
using nettest::RefusingPort;
using nettest::RunUntil;

// `text` as gzip (window bits 15 + 16) or zlib ("deflate" in HTTP) would send it.
std::string Compressed(const std::string& text, bool gzip) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream and gives the worst-case size for one pass, so the
    // single Z_FINISH call below has room to write everything. With a smaller buffer deflate would
    // stop early and the stream would lack its end.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Drops the unused tail, whose zeros would otherwise be sent as part of the body.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Polling moves the client's other requests along too, so several can be awaited one after
// another. Callers assert on the return value because result and body mean nothing before the
// request is done.
bool Finish(WebClient& client, const WebRequest& request) {
    return RunUntil([&] { client.Poll(); }, [&] { return request.IsDone(); });
}

TEST(WebClientTest, AnswersFromTheServerAreDeliveredWithTheirBody) {
    // The length is given because the first byte is zero: built from the pointer alone, the string
    // would be empty.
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
    // An HTTP error status still delivers its code and body; the result and the error text set it
    // apart from success. A followed redirect reports the final page's code and body.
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
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& request = *requests[i];
        ASSERT_TRUE(Finish(client, request)) << c.path;
        // For /moved this is the URL asked for, not the one the redirect led to.
        EXPECT_EQ(request.GetUrl(), server.Url(c.path));
        EXPECT_EQ(request.GetResult(), c.result) << c.path;
        EXPECT_EQ(request.GetResponseCode(), c.code) << c.path;
        EXPECT_EQ(request.GetBody(), c.body) << c.path;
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
        // Reserved never to resolve; the machine's resolver answers at once.
        "http://nowhere.invalid/",
    };
    WebClient client;
    for (const auto& url : cases) {
        const auto request = client.Get(url);
        // Even a URL that can be turned down without any network fails through Poll, not inside
        // Get, so callers meet these failures in one place.
        EXPECT_FALSE(request->IsDone());
        ASSERT_TRUE(Finish(client, *request)) << url;
        EXPECT_EQ(request->GetResult(), WebRequestResult::ConnectionError) << url;
        EXPECT_FALSE(request->GetError().empty()) << url;
        // Code 0 stands for no HTTP response at all, which tells these failures from a 404 or 500.
        EXPECT_EQ(request->GetResponseCode(), 0) << url;
        EXPECT_EQ(request->GetBody(), "") << url;
    }
}

TEST(WebClientTest, RefusedConnectionNamesTheCause) {
    const RefusingPort refusing;
    WebClient client;
    const auto request = client.Get(refusing.Url("/"));
    ASSERT_TRUE(Finish(client, *request));
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(request->GetError().find("onnect"), std::string::npos) << request->GetError();
}

TEST(WebClientTest, NameLookupsRunOffTheCallingThread) {
    // Without this a lookup would run inside Poll and hold up the frame for as long as the resolver takes.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    EXPECT_TRUE(info->features & CURL_VERSION_ASYNCHDNS) << info->version;

    WebClient client;
    const auto request = client.Get("http://nowhere.invalid/");
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_EQ(request->GetResult(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->GetError(), "Could not resolve host: nowhere.invalid");
}

TEST(WebClientTest, RequestsEndWhenTheNetworkKeepsThemWaiting) {
    using namespace std::chrono_literals;
    // With 1000 bytes announced and 100 sent, /short breaks off 900 short, the number its expected
    // error names.
    const std::string body(1000, 'x');
    LocalHttpServer server({
        {"/silent", Answer::Stalled("never sent")},
        {"/half", Answer::StalledMidBody(body, 100)},
        {"/short", Answer::CutShort(body, 100)},
        // Longer in all than the idle time-out, but never silent that long.
        {"/trickle", Answer::Trickled(body, 6, 80ms)},
    });
    // The order is connect, then idle. 250 ms lies well above the 80 ms steps of /trickle but
    // below their sum, 6 x 80 = 480 ms, so a limit on the whole transfer would fail that case.
    const engine::WebTimeouts timeouts{250ms, 250ms};
    struct Case {
        std::string url;
        WebRequestResult result;
        std::string error;  // the start of it
        std::size_t bodySize;
        bool waitsOutTheTimeout;
    };
    const Case cases[] = {
        {server.Url("/silent"), WebRequestResult::ConnectionError,
         "Timed out: nothing received from the server for 250 ms", 0, true},
        {server.Url("/half"), WebRequestResult::ConnectionError,
         "Timed out: nothing received from the server for 250 ms", 100, true},
        {server.Url("/short"), WebRequestResult::ConnectionError, "transfer closed with 900 bytes remaining",
         100, false},
        {server.Url("/trickle"), WebRequestResult::Success, "", body.size(), false},
        {"http://server" + std::string(nettest::kSlowSuffix) + "/", WebRequestResult::ConnectionError,
         "Resolving timed out after ", 0, true},
    };
    WebClient client;
    client.SetTimeouts(timeouts);
    // Taken before the first Get, so a measured time can be longer than the wait itself but not
    // shorter, which keeps the lower bound below valid.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (const auto& c : cases)
        requests.push_back(client.Get(c.url));
    EXPECT_EQ(client.QueuedCount(), std::size(cases));
    std::vector<std::chrono::steady_clock::duration> took(std::size(cases));
    ASSERT_TRUE(RunUntil(
        [&] {
            client.Poll();
            for (std::size_t i = 0; i < requests.size(); ++i) {
                // The entries start at zero, meaning not yet seen done. The first Poll after which
                // a request is done sets its time, and later rounds leave it alone.
                if (requests[i]->IsDone() && took[i] == took[i].zero())
                    took[i] = std::chrono::steady_clock::now() - start;
            }
        },
        [&] { return client.QueuedCount() == 0; }));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.url);
        // The loop above ended on an empty queue, which says that the transfers are over; being
        // done is a separate step that follows once the body is ready.
        ASSERT_TRUE(requests[i]->IsDone());
        EXPECT_EQ(requests[i]->GetResult(), c.result);
        EXPECT_EQ(requests[i]->GetError().substr(0, c.error.size()), c.error) << requests[i]->GetError();
        // What arrived before the failure is kept: 100 bytes for /half and /short.
        EXPECT_EQ(requests[i]->GetBody().size(), c.bodySize);
        // Given up on time, not before (libcurl's own timers may round down to the millisecond).
        if (c.waitsOutTheTimeout) {
            // At least 245 ms. The slow lookup is held against the idle limit too, which works
            // because connect and idle are equal here.
            EXPECT_GE(took[i], timeouts.idle - 5ms);
        }
    }
    // Both waiting connections were closed by the client, not left open.
    ASSERT_TRUE(RunUntil([] {}, [&] { return server.HungUp() == 2; }));
    requests.clear();
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
}

TEST(WebClientTest, ClientsStartWithTheProcessTimeouts) {
    using namespace std::chrono_literals;
    const engine::WebTimeouts before = WebClient::DefaultTimeouts();
    EXPECT_EQ(before.connect, 30s);
    EXPECT_EQ(before.idle, 30s);
    // The defaults are read when a client is made, so the next one keeps 1 s and 2 s although they
    // are restored right after it. Without the restore, later tests in this process would run with
    // the short limits.
    WebClient::SetDefaultTimeouts({1s, 2s});
    WebClient shortened;
    WebClient::SetDefaultTimeouts(before);
    EXPECT_EQ(shortened.GetTimeouts().connect, 1s);
    EXPECT_EQ(shortened.GetTimeouts().idle, 2s);
    EXPECT_EQ(WebClient().GetTimeouts().idle, 30s);
}

TEST(WebClientTest, PollNeverWaitsForAStalledServer) {
    LocalHttpServer server({{"/slow", Answer::Stalled("at last")}});
    WebClient client;
    const auto request = client.Get(server.Url("/slow"));
    // Polling got the request to the server and returned each time although no answer came.
    ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return server.Received("/slow") == 1; }));
    // The server holds its answer until Release, so a Poll that waited for it would stall here.
    for (int i = 0; i < 20; ++i)
        client.Poll();
    EXPECT_FALSE(request->IsDone());

    server.Release();
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_EQ(request->GetResult(), WebRequestResult::Success);
    EXPECT_EQ(request->GetBody(), "at last");
}

TEST(WebClientTest, BodiesWithoutALengthArePutTogetherWholeBeforeTheRequestIsDone) {
    // Many blocks, more than one Poll puts together; the letters' period does not divide a block, so a block
    // out of place shows.
    std::string big(24 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    Answer missing = Answer::WithoutLength(big);
    missing.status = 404;
    LocalHttpServer server({{"/big", Answer::WithoutLength(big)}, {"/missing", missing}});
    const std::size_t before = WebRequest::LiveCount();
    WebClient client;

    // Released after its transfer ended, while its body is being put together.
    auto dropped = client.Get(server.Url("/big"));
    // Waits for the queue to empty rather than for IsDone, to catch the request between the end of
    // its transfer and the end of its assembly.
    ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return client.QueuedCount() == 0; }));
    // One further Poll must not finish a 24 MB body: assembly is spread over several calls, and
    // until it ends the code stays 0.
    client.Poll();
    EXPECT_FALSE(dropped->IsDone());
    EXPECT_EQ(dropped->GetResponseCode(), 0);
    dropped.reset();
    EXPECT_EQ(WebRequest::LiveCount(), before);
    for (int i = 0; i < 10; ++i)
        client.Poll();

    auto found = client.Get(server.Url("/big"));
    auto notFound = client.Get(server.Url("/missing"));
    ASSERT_TRUE(Finish(client, *found));
    ASSERT_TRUE(Finish(client, *notFound));
    EXPECT_EQ(found->GetResult(), WebRequestResult::Success);
    // Compared inside EXPECT_TRUE so that a failure prints the size, not two bodies of 24 MB.
    EXPECT_TRUE(found->GetBody() == big) << found->GetBody().size();
    EXPECT_EQ(notFound->GetResult(), WebRequestResult::ProtocolError);
    EXPECT_EQ(notFound->GetResponseCode(), 404);
    EXPECT_EQ(notFound->GetError(), "HTTP status 404");
    // TakeBody hands the body over and leaves the request without one, so it can be called for its
    // content once.
    EXPECT_TRUE(notFound->TakeBody() == big);
    EXPECT_TRUE(notFound->GetBody().empty());
}

TEST(WebClientTest, ReleasingARequestEndsItsTransferOnce) {
    LocalHttpServer server({{"/slow", Answer::Stalled("never read")}, {"/text", Answer::Body("hello")}});
    const std::size_t before = WebRequest::LiveCount();
    {
        WebClient client;
        auto running = client.Get(server.Url("/slow"));
        auto finished = client.Get(server.Url("/text"));
        EXPECT_EQ(WebRequest::LiveCount(), before + 2);
        ASSERT_TRUE(Finish(client, *finished));
        ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return server.Received("/slow") == 1; }));

        // Released mid-transfer: off the queue, connection closed, and the client goes on without it.
        running.reset();
        EXPECT_EQ(WebRequest::LiveCount(), before + 1);
        EXPECT_EQ(client.QueuedCount(), 0u);
        ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return server.HungUp() == 1; }));
        finished.reset();
        EXPECT_EQ(WebRequest::LiveCount(), before);

        // A request may outlive the client that made it.
        auto orphan = client.Get(server.Url("/slow"));
        EXPECT_EQ(WebRequest::LiveCount(), before + 1);
        EXPECT_EQ(client.QueuedCount(), 1u);
        {
            WebClient other;
            // The assignment releases the outer client's request, whose queue therefore drops to
            // 0. The new request outlives its own client, which is destroyed at the closing brace,
            // and stays not done since nothing polls it any more.
            orphan = other.Get(server.Url("/text"));
        }
        EXPECT_FALSE(orphan->IsDone());
        EXPECT_EQ(client.QueuedCount(), 0u);
        orphan.reset();
    }
    // Checked again once the client is gone: a second decrement in its destructor would wrap the
    // unsigned count.
    EXPECT_EQ(WebRequest::LiveCount(), before);
}

// Encoded bodies are inflated while they are put together, a slice per Poll: a large one needs several.
TEST(WebClientTest, EncodedBodiesArriveDecoded) {
    std::string text(24 << 20, '\0');
    // The i / 1000 term shifts the pattern by one letter every 1000 bytes, so misplaced slices
    // show: byte 0 is 'a', and byte 1000 gives 7000 + 1 = 7001, 7001 % 26 = 7, 'h'.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    auto encoded = [](std::string body, const char* encoding) {
        Answer answer = Answer::Body(std::move(body));
        answer.headers = std::string("Content-Encoding: ") + encoding + "\r\n";
        return answer;
    };
    LocalHttpServer server({
        {"/gzip", encoded(Compressed(text, true), "gzip")},
        {"/deflate", encoded(Compressed("small", false), "deflate")},
        {"/empty", encoded("", "gzip")},
        {"/cut", encoded(Compressed(text, true).substr(0, 1000), "gzip")},
        {"/moved", Answer::Redirect("/deflate")},
    });
    struct Case {
        const char* path;
        WebRequestResult result;
        std::string body;
        const char* error;
    };
    // /cut is a complete HTTP answer of 1000 bytes, so the fault shows when inflating runs out of
    // input, and none of the partly inflated text is delivered. An empty body under a gzip header
    // counts as empty, not as broken.
    const Case cases[] = {
        {"/gzip", WebRequestResult::Success, text, ""},
        {"/deflate", WebRequestResult::Success, "small", ""},
        {"/empty", WebRequestResult::Success, "", ""},
        {"/cut", WebRequestResult::DataProcessingError, "",
         "The response body's content encoding is broken: it ends before its stream does"},
        {"/moved", WebRequestResult::Success, "small", ""},
    };
    WebClient client;
    for (const auto& c : cases) {
        const auto request = client.Get(server.Url(c.path));
        int polls = 0;
        ASSERT_TRUE(RunUntil([&] { client.Poll(), ++polls; }, [&] { return request->IsDone(); })) << c.path;
        EXPECT_EQ(request->GetResult(), c.result) << c.path;
        EXPECT_TRUE(request->GetBody() == c.body) << c.path << ": " << request->GetBody().size() << " bytes";
        EXPECT_EQ(request->GetError(), c.error) << c.path;
        if (c.body.size() == text.size()) {
            EXPECT_GE(polls, 6) << "24 MB inflated in fewer than six slices";
        }
    }
}

}  // namespace

TEST(WebClientTest, WithoutABackendNoClientIsMadeAndTheErrorSaysWhy) {
    // The slot serves the whole process, so the Install below must run before a later test makes a
    // client.
    engine::BackendSlot<engine::WebTransportBackend>::Remove();
    try {
        WebClient client;
        ADD_FAILURE() << "a client was made with no web backend";
    } catch (const engine::IoError& e) {
        EXPECT_NE(std::string(e.what()).find("no web backend"), std::string::npos) << e.what();
    }
    engine::CurlBackend::Install();
    EXPECT_NO_THROW(WebClient());
}
