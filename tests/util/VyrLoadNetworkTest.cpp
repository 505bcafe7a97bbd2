/*
 * Checks text and audio downloads against a local HTTP server, judged by the calls their
 * completion callbacks receive. Starting a download returns before anything is sent, so a test
 * steps runtime frames until the recorded calls, the server or the count of live requests shows
 * what it waits for; a few frames more would reveal a second call. Replacement decoders, short
 * time-outs and small size limits are process-wide settings, put in place by the tests and taken
 * back by destructors at the end of a scope.
 */
#include "util/VyrLoadNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/media/AudioClip.h"
#include "engine/net/AudioDownloadDecoder.h"
#include "engine/net/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/SlowLookup.h"
#include "support/TestWorld.h"
#include "support/WavBytes.h"

namespace {

using engine::WebRequest;
using nettest::LocalHttpServer;
using Answer = nettest::LocalHttpServer::Answer;
using nettest::RefusingPort;
using nettest::RunUntil;

// Every call of a completion callback, in order.
struct TextCall {
    // The calls checked here have one of the two set: content for an answer, error for a failure.
    // An empty body is a content of length zero, not a missing one.
    std::optional<std::string> content;
    std::optional<std::string> error;
};

// Records the calls made to the function that Callback() returns. That function holds a pointer to
// this object, so the object has to outlive the download and stay where it is in memory.
struct TextCalls {
    std::vector<TextCall> calls;
    VyrLoadNetwork::TextCallback Callback() {
        return [this](std::optional<std::string> content, std::optional<std::string> error) {
            calls.push_back({std::move(content), std::move(error)});
        };
    }
};

// Frames are what carries a download forward, so sleeping in their place would not bring the
// answer. Callers assert the result, because the code after the wait reads calls that would
// otherwise be missing.
bool FramesUntil(TestWorld& world, const std::function<bool()>& done) {
    return RunUntil([&] { world.rt.Frame(); }, done);
}

// Compares whole lines, so an address that merely begins with the one sought is not counted.
int CountLines(const TestWorld& world, const std::string& line) {
    int count = 0;
    for (const auto& info : world.Infos())
        count += info == line ? 1 : 0;
    return count;
}

// Follows the component through its life: none without a runtime, one made at the first access and
// kept over a scene load, a new one after destruction, and none once the runtime has ended. A
// pointer from Instance() is therefore good just until its scene object or its runtime goes.
TEST(VyrLoadNetworkTest, InstanceIsOneKeptSceneObjectMadeOnDemand) {
    // Outside play mode there is none, and asking makes none.
    ASSERT_FALSE(engine::Runtime::HasCurrent());
    EXPECT_EQ(VyrLoadNetwork::Instance(), nullptr);

    const auto resources = TestWorld::NewTempDir("network-resources");
    std::filesystem::create_directories(resources / "Scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the world reads it.
    std::ofstream(resources / "Scenes/Other.scene.json") << R"({"roots": [{"name": "Thing"}]})";
    {
        TestWorldOptions options;
        options.resourcesDir = resources;
        TestWorld world(options);
        VyrLoadNetwork* first = VyrLoadNetwork::Instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(VyrLoadNetwork::Instance(), first);
        // Init() on top of an existing instance adds nothing: the count below is still 1.
        VyrLoadNetwork::Init();
        EXPECT_EQ(world.rt.SceneObjectCount(), 1u);
        EXPECT_EQ(first->GetSceneObject().GetName(), "VyrLoadNetwork");
        // Hidden and never saved: no path lookup finds it.
        EXPECT_EQ(first->GetSceneObject().GetHideFlags(), engine::HideFlags::HideAndDontSave);
        EXPECT_EQ(world.rt.FindByPath("VyrLoadNetwork"), nullptr);
        EXPECT_TRUE(first->GetSceneObject().IsKeptAcrossLoads());
        EXPECT_FALSE(first->IsInitialized());

        // Finding "Thing" afterwards proves that the load took place; without that check, an
        // unchanged instance would say nothing about surviving it.
        world.rt.LoadScene("Other");
        world.Frames(2);
        EXPECT_EQ(VyrLoadNetwork::Instance(), first);
        EXPECT_NE(world.rt.FindByPath("Thing"), nullptr);

        // A destroyed component counts as none: the next access makes a new one.
        world.rt.DestroyNow(first->GetSceneObject());
        VyrLoadNetwork* second = VyrLoadNetwork::Instance();
        ASSERT_NE(second, nullptr);
        // Comparing with `first` would prove nothing, since a new object may be given the old
        // address. Being alive and standing once among the roots is checked in its place.
        EXPECT_TRUE(second->IsAlive());
        const auto& roots = world.rt.Roots();
        EXPECT_EQ(std::count(roots.begin(), roots.end(), &second->GetSceneObject()), 1);
        EXPECT_EQ(second->GetSceneObject().GetHideFlags(), engine::HideFlags::HideAndDontSave);
        EXPECT_TRUE(world.Errors().empty());
    }
    // The runtime's end took the component with it.
    EXPECT_EQ(VyrLoadNetwork::Instance(), nullptr);
    std::filesystem::remove_all(resources);
}

// The callback gets a content or an error and no status, so a caller cannot tell the 404 page from
// a 200. The error side is for downloads that end without a usable answer.
TEST(VyrLoadNetworkTest, AnyAnswerFromTheServerIsDeliveredAsContent) {
    LocalHttpServer server({
        {"/text", Answer::Body("hello, world", 200)},
        {"/missing", Answer::Body("no such page", 404)},
        {"/empty", Answer::Body("", 200)},
    });
    TestWorld world;
    VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
    const char* paths[] = {"/text", "/missing", "/empty"};
    const char* bodies[] = {"hello, world", "no such page", ""};
    // Side by side, each with its own request.
    TextCalls calls[3];
    for (int i = 0; i < 3; ++i) {
        const std::string url = server.Url(paths[i]);
        EXPECT_TRUE(network.StartDownloadText(url, calls[i].Callback()));
        // The line comes first, before anything reaches the server.
        EXPECT_EQ(CountLines(world, "Downloading: " + url), 1);
        EXPECT_EQ(server.Received(paths[i]), 0);
    }
    // Waits for all three before looking at any; the frames after it give an unwanted second call
    // the chance to show in the size checks.
    ASSERT_TRUE(FramesUntil(world, [&] {
        return !calls[0].calls.empty() && !calls[1].calls.empty() && !calls[2].calls.empty();
    }));
    world.Frames(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(calls[i].calls.size(), 1u) << paths[i];
        EXPECT_EQ(calls[i].calls[0].content, bodies[i]) << paths[i];
        EXPECT_EQ(calls[i].calls[0].error, std::nullopt) << paths[i];
        EXPECT_EQ(CountLines(world, "Downloading: " + server.Url(paths[i])), 1);
    }
    // Counts request objects still alive. A download that had reported back but held on to its
    // request would show here.
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
    EXPECT_TRUE(world.Errors().empty());
}

TEST(VyrLoadNetworkTest, UnreachableAddressGivesOneCallWithTheErrorText) {
    const RefusingPort refusing;
    TestWorld world;
    TextCalls calls;
    VyrLoadNetwork::Instance()->StartDownloadText(refusing.Url("/text"), calls.Callback());
    ASSERT_TRUE(FramesUntil(world, [&] { return !calls.calls.empty(); }));
    world.Frames(3);
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(calls.calls[0].content, std::nullopt);
    ASSERT_TRUE(calls.calls[0].error.has_value());
    // Leaves out the first letter so that "Connect" and "connect" both match.
    EXPECT_NE(calls.calls[0].error->find("onnect"), std::string::npos) << *calls.calls[0].error;
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
    EXPECT_TRUE(world.Errors().empty());
}

// An exception thrown by the callback while it takes the content comes back to it as the error of
// a second call. One download can thus lead to two calls, and a callback that releases something
// on the first must be ready for the other. This one throws on content alone, so the second call
// goes through.
TEST(VyrLoadNetworkTest, CallbackThatThrowsOnContentIsCalledAgainWithTheMessage) {
    LocalHttpServer server({{"/text", Answer::Body("hello")}});
    TestWorld world;
    std::vector<TextCall> calls;
    VyrLoadNetwork::Instance()->StartDownloadText(
        server.Url("/text"), [&](std::optional<std::string> content, std::optional<std::string> error) {
            calls.push_back({content, error});
            if (content)
                throw engine::FormatError("the text is not what I wanted");
        });
    ASSERT_TRUE(FramesUntil(world, [&] { return calls.size() >= 2; }));
    world.Frames(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].content, "hello");
    EXPECT_EQ(calls[0].error, std::nullopt);
    EXPECT_EQ(calls[1].content, std::nullopt);
    EXPECT_EQ(calls[1].error, "the text is not what I wanted");
    // Handled by the second call: nothing reaches the log as an error.
    EXPECT_TRUE(world.Errors().empty());
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
}

TEST(VyrLoadNetworkTest, NoFrameWaitsForAStalledServer) {
    LocalHttpServer server({{"/slow", Answer::Stalled("at last")}});
    TestWorld world;
    TextCalls calls;
    VyrLoadNetwork::Instance()->StartDownloadText(server.Url("/slow"), calls.Callback());
    // Frames carry the request to the server and go on while no answer comes.
    ASSERT_TRUE(FramesUntil(world, [&] { return server.Received("/slow") == 1; }));
    // Release() comes after these frames, so if one of them waited for the answer, the twenty
    // could not be run to their end.
    world.Frames(20);
    EXPECT_TRUE(calls.calls.empty());

    server.Release();
    ASSERT_TRUE(FramesUntil(world, [&] { return !calls.calls.empty(); }));
    EXPECT_EQ(calls.calls[0].content, "at last");
}

// Ends a running download in four ways, with a new server and a new world for each so that the
// counts begin at zero. All four must have the same effect: the request gone, the connection
// closed and the callback left uncalled.
TEST(VyrLoadNetworkTest, EndingADownloadEarlyReleasesItsRequestWithoutACallback) {
    enum class End { StopRoutine, StopAllRoutines, DestroyComponent, DeactivateObject };
    for (const End end :
         {End::StopRoutine, End::StopAllRoutines, End::DestroyComponent, End::DeactivateObject}) {
        SCOPED_TRACE(static_cast<int>(end));
        LocalHttpServer server({{"/slow", Answer::Stalled("never read")}});
        TestWorld world;
        VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
        TextCalls calls;
        const engine::RoutineHandle handle = network.StartDownloadText(server.Url("/slow"), calls.Callback());
        ASSERT_TRUE(handle);
        // The request exists from the starting call on, before a frame has run.
        EXPECT_EQ(WebRequest::LiveCount(), 1u);
        // The end comes after the server has received the request, so there is an open connection
        // whose closing can be seen.
        ASSERT_TRUE(FramesUntil(world, [&] { return server.Received("/slow") == 1; }));

        switch (end) {
            case End::StopRoutine:
                network.StopRoutine(handle);
                break;
            case End::StopAllRoutines:
                network.StopAllRoutines();
                break;
            case End::DestroyComponent:
                world.rt.DestroyNow(network.GetSceneObject());
                break;
            case End::DeactivateObject:
                // Deactivating ends the routine and does not merely pause it; its request has to
                // be gone just as after a stop.
                network.GetSceneObject().SetActive(false);
                break;
        }
        // No frame lies between the end and this check: the request goes together with its
        // routine, not at some later step.
        EXPECT_EQ(WebRequest::LiveCount(), 0u);
        // The connection was closed, not left to the server.
        ASSERT_TRUE(RunUntil([] {}, [&] { return server.HungUp() == 1; }));
        // Lets the server go on and runs some frames, so that a late answer would have its chance
        // to reach the callback.
        server.Release();
        world.Frames(5);
        EXPECT_TRUE(calls.calls.empty());
        EXPECT_TRUE(world.Errors().empty());
    }
}

// The callback is tested before the log line and the request: after two refusals there is no
// "Downloading" line and no live request. Nothing needs to listen at the address for that reason.
TEST(VyrLoadNetworkTest, EmptyCallbackIsRefusedAndStartsNothing) {
    TestWorld world;
    VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
    EXPECT_THROW(network.StartDownloadText("http://127.0.0.1:9/", nullptr), engine::ArgumentError);
    EXPECT_THROW(
        network.StartDownloadAudioClip("http://127.0.0.1:9/", static_cast<engine::AudioFormat>(1), nullptr),
        engine::ArgumentError);
    EXPECT_TRUE(world.Infos().empty());
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
}

// What the decoder was given, and what it answers.
struct FakeDecoder {
    // Decoding can run beside the frames, so the tests read these records after the downloads
    // concerned have ended.
    std::vector<std::string> bodies;
    std::vector<int> formats;
    bool fail = false;

    FakeDecoder() {
        // The installed function captures `this` and is reachable from the whole process, so the
        // object must not be moved or copied while it is installed.
        engine::AudioDownloadDecoder::Install(
            [this](std::span<const std::uint8_t> bytes, engine::AudioFormat format) {
                // Recorded before a failure is thrown, so a failed decoding still counts as a body
                // seen.
                bodies.emplace_back(bytes.begin(), bytes.end());
                formats.push_back(static_cast<int>(format));
                if (fail)
                    throw engine::FormatError("not audio");
                // A text asset takes the place of a clip: its text repeats the bytes, so a test
                // can read from the callback's content what was decoded.
                return std::make_unique<engine::TextAsset>("clip of " + bodies.back());
            });
    }
    // Null brings back the media layer's own decoder, on which the rows and tests without a
    // replacement depend.
    ~FakeDecoder() { engine::AudioDownloadDecoder::Install(nullptr); }
};

// Each row makes one download and follows the bytes and the format number from the server through
// the decoder to the callback. The rows differ in whether a replacement decoder is installed and
// whether it fails.
TEST(VyrLoadNetworkTest, AudioDownloadsHandTheBytesAndFormatToTheDecoder) {
    // The length is given because the bytes include a zero: a plain literal would end after
    // "RIFF".
    const std::string bytes("RIFF\0\x01\xff", 7);
    LocalHttpServer server({{"/clip", Answer::Body(bytes)}, {"/missing", Answer::Body("gone", 404)}});
    const RefusingPort refusing;
    struct Case {
        const char* name;
        std::string url;
        bool install;
        bool fail;
        std::optional<std::string> content;  // the clip's text
        std::optional<std::string> error;
        int decoded;  // bodies the decoder saw
    };
    const Case cases[] = {
        {"decoded", server.Url("/clip"), true, false, "clip of " + bytes, std::nullopt, 1},
        {"decoder fails", server.Url("/clip"), true, true, std::nullopt, "not audio", 1},
        // An error status is an answer: its body goes to the decoder like any other.
        {"error status", server.Url("/missing"), true, true, std::nullopt, "not audio", 1},
        // The media layer's own decoder: these bytes are no audio.
        {"media decoder", server.Url("/clip"), false, false, std::nullopt, "", 0},
        {"refused", refusing.Url("/clip"), true, false, std::nullopt, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        // Left empty, it leaves the media layer's decoder in place. emplace() constructs the
        // object where it stays, as its captured `this` requires.
        std::optional<FakeDecoder> decoder;
        if (c.install)
            decoder.emplace();
        if (decoder)
            decoder->fail = c.fail;
        struct Call {
            std::shared_ptr<engine::Asset> content;
            std::optional<std::string> error;
        };
        std::vector<Call> calls;
        // The downloader has to pass the number on untouched; the decoder's record is compared
        // with 3 below.
        const auto mpeg = static_cast<engine::AudioFormat>(3);
        VyrLoadNetwork::Instance()->StartDownloadAudioClip(
            c.url, mpeg, [&](std::shared_ptr<engine::Asset> content, std::optional<std::string> error) {
                calls.push_back({std::move(content), std::move(error)});
            });
        EXPECT_EQ(CountLines(world, "Downloading: " + c.url), 1);
        ASSERT_TRUE(FramesUntil(world, [&] { return !calls.empty(); }));
        world.Frames(3);
        ASSERT_EQ(calls.size(), 1u);
        if (c.content) {
            const auto* clip = dynamic_cast<const engine::TextAsset*>(calls[0].content.get());
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->GetText(), *c.content);
            EXPECT_EQ(calls[0].error, std::nullopt);
        } else {
            EXPECT_EQ(calls[0].content, nullptr);
            ASSERT_TRUE(calls[0].error.has_value());
            // A row that gives no wording accepts any message, as long as there is one.
            if (c.error->empty()) {
                EXPECT_FALSE(calls[0].error->empty());
            } else {
                EXPECT_EQ(*calls[0].error, *c.error);
            }
        }
        if (decoder) {
            // A refused connection yields no bytes, so the decoder is not asked at all, while both
            // HTTP answers yield one body, the 404's "gone" among them.
            ASSERT_EQ(decoder->bodies.size(), static_cast<std::size_t>(c.decoded));
            if (c.decoded == 1) {
                EXPECT_EQ(decoder->formats[0], 3);
                EXPECT_EQ(decoder->bodies[0], std::string(c.url == server.Url("/missing") ? "gone" : bytes));
            }
        }
        EXPECT_EQ(WebRequest::LiveCount(), 0u);
    }
}

TEST(VyrLoadNetworkTest, AudioDownloadsDecodeThroughTheMediaLayer) {
    std::ifstream in(TestWorld::SourceDir() / "tests/data/media/beep.wav", std::ios::binary);
    // The parentheses around the first argument keep the line from being read as the declaration
    // of a function.
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, so a wrong path is caught here and
    // not later as a failed decoding.
    ASSERT_FALSE(wav.empty());
    LocalHttpServer server({{"/beep.wav", Answer::Body(wav)}});
    TestWorld world;
    std::shared_ptr<engine::Asset> clip;
    VyrLoadNetwork::Instance()->StartDownloadAudioClip(
        server.Url("/beep.wav"), engine::AudioFormat::Wav,
        [&](std::shared_ptr<engine::Asset> content, std::optional<std::string>) {
            clip = std::move(content);
        });
    // The callback drops the error, so a failed download would show as this wait not succeeding.
    ASSERT_TRUE(FramesUntil(world, [&] { return clip != nullptr; }));
    const auto* audio = dynamic_cast<const engine::AudioClip*>(clip.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_GT(audio->GetLength(), 0.0);
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
}

}  // namespace

namespace {

// Short time-outs for the downloads of one test, so that waiting them out is quick.
struct ShortTimeouts {
    // Initialized before the constructor's body runs, so it holds the values to put back.
    // Time-outs this short, left in force, could end downloads of later tests.
    const engine::WebTimeouts before = engine::WebClient::DefaultTimeouts();
    explicit ShortTimeouts(engine::WebTimeouts timeouts) { engine::WebClient::SetDefaultTimeouts(timeouts); }
    ~ShortTimeouts() { engine::WebClient::SetDefaultTimeouts(before); }
};

// Six faults, each met by a text and an audio download, all twelve under way together. None may
// hold up another, and each has to end in a single call that carries an error and no content.
TEST(VyrLoadNetworkTest, NetworkFaultsEndInOneCallWithTheErrorText) {
    using namespace std::chrono_literals;
    // 4000 bytes are promised and 1000 sent, which is where the "3000 bytes remaining" of the
    // cut-short row comes from.
    const std::string body(4000, 'x');
    LocalHttpServer server({
        {"/silent", Answer::Stalled("never sent")},
        {"/half", Answer::StalledMidBody(body, 1000)},
        {"/short", Answer::CutShort(body, 1000)},
    });
    const RefusingPort refusing;
    // The two stalled rows quote this 200 ms in their expected text, so the values have to change
    // together.
    const ShortTimeouts timeouts({200ms, 200ms});
    struct Case {
        const char* name;
        std::string url;
        std::string error;  // the start of the callback's error text
    };
    const Case cases[] = {
        {"refused", refusing.Url("/"), "Failed to connect to 127.0.0.1 port"},
        {"unresolvable", "http://nowhere.invalid/", "Could not resolve host: nowhere.invalid"},
        {"slow lookup", "http://server" + std::string(nettest::kSlowSuffix) + "/",
         "Resolving timed out after "},
        {"silent server", server.Url("/silent"), "Timed out: nothing received from the server for 200 ms"},
        {"stalled mid-body", server.Url("/half"), "Timed out: nothing received from the server for 200 ms"},
        {"cut short", server.Url("/short"), "transfer closed with 3000 bytes remaining to read"},
    };
    TestWorld world;
    FakeDecoder decoder;
    VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
    // Every fault at once, as text and as audio: each download has its own request and its own end.
    struct AudioCall {
        std::shared_ptr<engine::Asset> content;
        std::optional<std::string> error;
    };
    // Both vectors get their full size before a callback is taken. The callbacks refer to the
    // elements, and a vector that grew later would move them away.
    std::vector<TextCalls> texts(std::size(cases));
    std::vector<std::vector<AudioCall>> audios(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        network.StartDownloadText(cases[i].url, texts[i].Callback());
        network.StartDownloadAudioClip(
            cases[i].url, engine::AudioFormat::Wav,
            [&calls = audios[i]](std::shared_ptr<engine::Asset> content, std::optional<std::string> error) {
                calls.push_back({std::move(content), std::move(error)});
            });
    }
    // Two for each of the 6 cases, so 12, all alive before the first frame.
    EXPECT_EQ(WebRequest::LiveCount(), 2 * std::size(cases));
    // Waits for the requests to go and not for the calls, so a download that ends without a call
    // fails at its own count below and not here.
    ASSERT_TRUE(FramesUntil(world, [&] { return WebRequest::LiveCount() == 0; }));
    world.Frames(3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(texts[i].calls.size(), 1u);
        EXPECT_EQ(texts[i].calls[0].content, std::nullopt);
        ASSERT_TRUE(texts[i].calls[0].error.has_value());
        // Just the beginning is compared, because the port and the measured time that follow can
        // differ from run to run.
        EXPECT_EQ(texts[i].calls[0].error->substr(0, c.error.size()), c.error) << *texts[i].calls[0].error;
        ASSERT_EQ(audios[i].size(), 1u);
        EXPECT_EQ(audios[i][0].content, nullptr);
        ASSERT_TRUE(audios[i][0].error.has_value());
        EXPECT_EQ(audios[i][0].error->substr(0, c.error.size()), c.error) << *audios[i][0].error;
    }
    // A partial body never reaches the decoder as if it were the sound.
    EXPECT_TRUE(decoder.bodies.empty());
    // The two stalled servers of each kind saw their connections closed.
    ASSERT_TRUE(RunUntil([] {}, [&] { return server.HungUp() == 4; }));
    // A failed download is a matter for its callback; the log gets no error line for it.
    EXPECT_TRUE(world.Errors().empty());
}

TEST(VyrLoadNetworkTest, AudioIsDecodedWhileFramesGoOn) {
    using namespace std::chrono_literals;
    LocalHttpServer server({{"/stopped", Answer::Body("first")}, {"/kept", Answer::Body("second")}});
    // The decoder holds until the test lets it go. Run inside a frame, it would hold that frame until its own
    // time limit and then fail the download.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        bool open = false;
    };
    // Shared with the installed function, which keeps its own reference, so a decoding still
    // inside the gate does not depend on this local variable. The mutex guards both values, as the
    // decoder runs beside the test's frames.
    const auto gate = std::make_shared<Gate>();
    engine::AudioDownloadDecoder::Install([gate](std::span<const std::uint8_t> bytes, engine::AudioFormat) {
        std::unique_lock lock(gate->mutex);
        ++gate->entered;
        // The wait gives up the mutex while it lasts, which lets the second decoding enter and
        // `entered` reach 2. The result is false if `open` is still unset after five seconds.
        if (!gate->changed.wait_for(lock, 5s, [&] { return gate->open; }))
            throw engine::FormatError("the decoder was never let go");
        return std::make_unique<engine::TextAsset>(std::string(bytes.begin(), bytes.end()));
    });
    // Declared before the world, so it is destroyed after it: the replacement decoder stays
    // installed as long as the runtime lives.
    struct Restore {
        ~Restore() { engine::AudioDownloadDecoder::Install(nullptr); }
    } restore;

    TestWorld world;
    VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
    std::vector<std::optional<std::string>> stopped;
    std::vector<std::string> kept;
    const auto stop = network.StartDownloadAudioClip(
        server.Url("/stopped"), engine::AudioFormat::Wav,
        [&](std::shared_ptr<engine::Asset>, std::optional<std::string> error) { stopped.push_back(error); });
    network.StartDownloadAudioClip(
        server.Url("/kept"), engine::AudioFormat::Wav,
        [&](std::shared_ptr<engine::Asset> content, std::optional<std::string> error) {
            const auto* clip = dynamic_cast<const engine::TextAsset*>(content.get());
            kept.push_back(clip ? clip->GetText() : "error: " + error.value_or(""));
        });
    // Neither decoding can have left the gate yet, so a count of 2 means that both are in progress
    // at the same time.
    ASSERT_TRUE(FramesUntil(world, [&] {
        std::lock_guard lock(gate->mutex);
        return gate->entered == 2;
    }));
    // Both are decoding, and frames go on meanwhile; one is stopped in the middle.
    world.Frames(3);
    // Its decoder is still held at this moment. The asset it goes on to produce has no one to go
    // to, and `stopped` has to stay empty.
    network.StopRoutine(stop);
    {
        // Set under the mutex, so that a decoder between testing `open` and going to sleep cannot
        // miss the change. Both may be waiting, hence notify_all below.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(FramesUntil(world, [&] { return !kept.empty(); }));
    // The frames after the kept download give the result of the stopped one time to come through,
    // if it could.
    world.Frames(5);
    EXPECT_EQ(kept, std::vector<std::string>{"second"});
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(WebRequest::LiveCount(), 0u);
    EXPECT_TRUE(world.Errors().empty());
}

TEST(VyrLoadNetworkTest, LargeBodiesArriveWhole) {
    // Big enough to take many frames and several buffer growths; with and without a length to go by.
    std::string text(24 << 20, '\0');
    // The alphabet repeats every 26 bytes, and 26 does not divide a power of two. A lost or
    // doubled block of such a size therefore shifts the pattern and shows in the comparison.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    const std::string wav = nettest::WavBytes(180.0);  // about 16 MB
    LocalHttpServer server({
        {"/text", Answer::Body(text)},
        {"/text-unsized", Answer::WithoutLength(text)},
        {"/clip.wav", Answer::Body(wav)},
    });
    TestWorld world;
    VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
    TextCalls sized;
    TextCalls unsized;
    std::vector<std::shared_ptr<engine::Asset>> clips;
    std::vector<std::optional<std::string>> clipErrors;
    network.StartDownloadText(server.Url("/text"), sized.Callback());
    network.StartDownloadText(server.Url("/text-unsized"), unsized.Callback());
    network.StartDownloadAudioClip(
        server.Url("/clip.wav"), engine::AudioFormat::Wav,
        [&](std::shared_ptr<engine::Asset> content, std::optional<std::string> error) {
            clips.push_back(std::move(content));
            clipErrors.push_back(std::move(error));
        });
    ASSERT_TRUE(FramesUntil(world, [&] { return WebRequest::LiveCount() == 0; }));
    world.Frames(3);
    for (const TextCalls* calls : {&sized, &unsized}) {
        ASSERT_EQ(calls->calls.size(), 1u);
        EXPECT_EQ(calls->calls[0].error, std::nullopt);
        ASSERT_TRUE(calls->calls[0].content.has_value());
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts of 24 MiB on a
        // mismatch; the received size is printed in their place.
        EXPECT_TRUE(*calls->calls[0].content == text) << calls->calls[0].content->size();
    }
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clipErrors[0], std::nullopt);
    const auto* audio = dynamic_cast<const engine::AudioClip*>(clips[0].get());
    ASSERT_NE(audio, nullptr);
    // A length this close to 180 s shows that the clip was taken in with its full duration.
    EXPECT_NEAR(audio->GetLength(), 180.0, 0.01);
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace

namespace {

// Does for the process-wide size limits what ShortTimeouts does for the time-outs: sets them for
// one scope and puts the earlier ones back.
struct ShortLimits {
    const engine::WebLimits before = engine::WebClient::DefaultLimits();
    explicit ShortLimits(engine::WebLimits limits) { engine::WebClient::SetDefaultLimits(limits); }
    ~ShortLimits() { engine::WebClient::SetDefaultLimits(before); }
};

// The start of a gzip body: its header and one stored (not compressed, not final) deflate block of `good`
// bytes. What follows decides its end: a block of the reserved type breaks decoding there; empty stored
// blocks (five bytes each, nothing decoded) make a body larger on the wire than once decoded.
std::string GzipStored(std::size_t good) {
    // The length is given because the header holds zero bytes, at which a plain literal would end.
    std::string body("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Writes the head of a stored block: a zero byte for "stored, not final", then the length and
    // its complement, low byte first. For 3000, which is 0x0BB8, the four bytes are b8 0b 47 f4; a
    // decoder rejects a block whose two values do not match.
    auto block = [&body](std::uint16_t length) {
        body += '\x00';
        body += static_cast<char>(length & 0xff);
        body += static_cast<char>(length >> 8);
        body += static_cast<char>(~length & 0xff);
        body += static_cast<char>((~length >> 8) & 0xff);
    };
    // The length field has 16 bits, so `good` must not exceed 65535; a larger value would be cut
    // here while the line below still added all the bytes.
    block(static_cast<std::uint16_t>(good));
    body += std::string(good, 'x');
    return body;
}
// The lowest bit marks a final block and the next two give its type: with all three set the type
// is 3, the reserved one.
const std::string kBrokenBlock = "\x07";
// The same block head with length 0, whose complement is ffff. A thousand of them add 5000 bytes
// to the wire and nothing to the decoded text.
std::string EmptyBlocks(int count) {
    std::string blocks;
    for (int i = 0; i < count; ++i)
        blocks += std::string("\x00\x00\x00\xff\xff", 5);
    return blocks;
}

// Five answers that start well and cannot be accepted as a whole, each fetched as text and as
// audio. What had already arrived is dropped: the callback gets the error alone, and the decoder
// is not asked.
TEST(VyrLoadNetworkTest, BodiesNotTakenInWholeEndInOneCallWithTheErrorText) {
    using namespace std::chrono_literals;
    const std::string gzip = "Content-Encoding: gzip\r\n";
    // The first 3000 bytes decode properly before the broken block is met, so there is a partial
    // text that must not be delivered.
    Answer broken = Answer::Body(GzipStored(3000) + kBrokenBlock);
    broken.headers = gzip;
    // The same 9000 bytes are served twice. With a length in the header the answer is refused as
    // announced, over 8000; without one, the count of decoded bytes is the one reported, over
    // 6000.
    Answer announced = Answer::Body(std::string(9000, 'x'));
    Answer unannounced = Answer::Body(std::string(9000, 'x'));
    unannounced.noLength = true;
    // Inflates to fewer bytes than the decoded bound, but more came over the wire than the body bound.
    Answer sent = Answer::Body(GzipStored(5000) + EmptyBlocks(1000));
    sent.headers = gzip;
    // Without a length nothing is announced, so the bytes have to be counted as they come: 10 for
    // the gzip header, 5 for the block head, 5000 of data and 1000 * 5 of empty blocks make 10015,
    // over the 8000 allowed. Decoded they are 5000, under the 6000.
    sent.noLength = true;
    LocalHttpServer server({
        {"/broken", broken},
        {"/announced", announced},
        {"/unannounced", unannounced},
        {"/sent", sent},
        {"/drip", Answer::Trickled(std::string(100, 'x'), 50, 40ms)},
    });
    // The trickling answer keeps sending, so the 2000 ms limits on waiting are not reached and the
    // 600 ms limit on the transfer as a whole ends it.
    const ShortTimeouts timeouts({2000ms, 2000ms, 600ms});
    // The first number bounds the body as announced or sent, the second the body once decoded. The
    // expected texts quote both.
    const ShortLimits limits({8000, 6000});
    struct Case {
        const char* path;
        std::string error;  // the start of the callback's error text
    };
    const Case cases[] = {
        {"/broken", "The response body's content encoding is broken: invalid block type"},
        {"/announced", "The response body is larger than 8000 bytes as announced"},
        {"/unannounced", "The response body is larger than 6000 bytes once decoded"},
        {"/sent", "The response body is larger than 8000 bytes as sent"},
        {"/drip", "Operation timed out after"},
    };
    TestWorld world;
    FakeDecoder decoder;
    VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
    std::vector<TextCalls> texts(std::size(cases));
    std::vector<std::vector<std::optional<std::string>>> audioErrors(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        network.StartDownloadText(server.Url(cases[i].path), texts[i].Callback());
        network.StartDownloadAudioClip(server.Url(cases[i].path), engine::AudioFormat::Wav,
                                       [&calls = audioErrors[i]](std::shared_ptr<engine::Asset> content,
                                                                 std::optional<std::string> error) {
                                           // Checked on the spot, because the list keeps just the
                                           // errors.
                                           EXPECT_EQ(content, nullptr);
                                           calls.push_back(std::move(error));
                                       });
    }
    ASSERT_TRUE(FramesUntil(world, [&] { return WebRequest::LiveCount() == 0; }));
    world.Frames(3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        ASSERT_EQ(texts[i].calls.size(), 1u);
        EXPECT_EQ(texts[i].calls[0].content, std::nullopt);
        ASSERT_TRUE(texts[i].calls[0].error.has_value());
        EXPECT_EQ(texts[i].calls[0].error->substr(0, c.error.size()), c.error) << *texts[i].calls[0].error;
        ASSERT_EQ(audioErrors[i].size(), 1u);
        ASSERT_TRUE(audioErrors[i][0].has_value());
        EXPECT_EQ(audioErrors[i][0]->substr(0, c.error.size()), c.error) << *audioErrors[i][0];
    }
    // No part of a body reaches the decoder as if it were the sound.
    EXPECT_TRUE(decoder.bodies.empty());
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace
