// Frames keep running while downloads fail or carry a lot: each case starts its downloads on the one
// VyrLoadNetwork component and drives paced frames (60 a second) until every callback has come, timing every
// frame. Reported per case: the longest frame (target: none over 16 ms), the most CPU time the main thread
// spent in one frame, frames driven, how long the case took, the growth of resident memory at its peak, and
// whether each callback came once with what was expected (the case fails otherwise). Local server on
// 127.0.0.1; connect and idle time-outs 250 ms. Usage: bench_download_faults [--benchmark_filter=Large]
#include <benchmark/benchmark.h>

#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/CpuTime.h"
#include "engine/media/AudioClip.h"
#include "engine/net/WebClient.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/SlowLookup.h"
#include "tests/support/WavBytes.h"
#include "util/VyrLoadNetwork.h"

namespace {

using namespace std::chrono_literals;
using Answer = nettest::LocalHttpServer::Answer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLargeText = 64u << 20;
constexpr double kLargeClipSeconds = 600.0;  // about 50 MB of 16-bit mono PCM

// "VmRSS" now, or "VmHWM", the peak since the last ResetPeak.
double MemoryMB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key + ":") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

const std::string& LargeText() {
    static const std::string text = [] {
        std::string t(kLargeText, '\0');
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<char>('a' + i % 26);
        return t;
    }();
    return text;
}

const std::string& LargeClip() {
    static const std::string wav = nettest::WavBytes(kLargeClipSeconds);
    return wav;
}

// 2 GB of zeros gzipped: about 2 MB on the wire. Refused once the decoded bound is reached, inflated in
// slices on the way there.
const std::string& GzipBomb() {
    static const std::string body = [] {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        const std::string zeros(1 << 20, '\0');
        std::string out;
        char buffer[1 << 16];
        for (int i = 0; i < 2048; ++i) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = static_cast<uInt>(zeros.size());
            const int flush = i == 2047 ? Z_FINISH : Z_NO_FLUSH;
            do {
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, flush);
                out.append(buffer, sizeof buffer - stream.avail_out);
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return out;
    }();
    return body;
}

// One fault: the server's routes, the downloads to start, and what each callback must get.
struct Fault {
    enum class Kind { Text, Audio };
    Kind kind;
    std::string path;  // on the local server; or a whole URL when it starts with "http"
    bool expectError;
    std::size_t expectSize = 0;  // text only, on success
    // Stop the download after this long instead of waiting for its end (no callback then).
    std::optional<std::chrono::milliseconds> stopAfter;
};

Fault Fails(Fault::Kind kind, std::string path) {
    return {kind, std::move(path), true, 0, std::nullopt};
}
Fault Delivers(Fault::Kind kind, std::string path, std::size_t size = 0) {
    return {kind, std::move(path), false, size, std::nullopt};
}
Fault StoppedAfter(Fault::Kind kind, std::string path, std::chrono::milliseconds after) {
    return {kind, std::move(path), false, 0, after};
}

struct Outcome {
    int calls = 0;
    bool asExpected = true;
    // Kept as a caller would keep it, and let go of outside the timed frames.
    std::optional<std::string> text;
    std::shared_ptr<engine::Asset> clip;
};

void RunCase(benchmark::State& state, std::map<std::string, Answer> routes, std::vector<Fault> faults) {
    const nettest::RefusingPort refusing;
    engine::WebClient::SetDefaultTimeouts({250ms, 250ms});
    double longestMs = 0;
    double longestCpuMs = 0;
    double peakGrowthMB = 0;
    double frames = 0;
    bool allAsExpected = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<nettest::LocalHttpServer>(routes, 60s);
        engine::Runtime rt({.resourcesDir = {}, .dataDir = {}, .frameTime = 1.0 / 60.0});
        VyrLoadNetwork& network = *VyrLoadNetwork::Instance();
        rt.Frame();
        const double baseline = MemoryMB("VmRSS");
        ResetPeak();
        state.ResumeTiming();

        std::vector<Outcome> outcomes(faults.size());
        std::vector<engine::RoutineHandle> handles;
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const Fault& f = faults[i];
            const std::string url = f.path.starts_with("http") ? f.path
                                    : f.path == "refused"      ? refusing.Url("/")
                                                               : server->Url(f.path);
            Outcome& out = outcomes[i];
            if (f.kind == Fault::Kind::Text) {
                handles.push_back(network.StartDownloadText(
                    url, [&out, &f](std::optional<std::string> content, std::optional<std::string> error) {
                        ++out.calls;
                        out.asExpected = f.expectError
                                             ? (!content && error && !error->empty())
                                             : (content && !error && content->size() == f.expectSize);
                        out.text = std::move(content);
                    }));
            } else {
                handles.push_back(network.StartDownloadAudioClip(
                    url, engine::AudioFormat::Wav,
                    [&out, &f](std::shared_ptr<engine::Asset> content, std::optional<std::string> error) {
                        ++out.calls;
                        out.asExpected = f.expectError ? (!content && error && !error->empty())
                                                       : (content && !error &&
                                                          dynamic_cast<engine::AudioClip*>(content.get()));
                        out.clip = std::move(content);
                    }));
            }
        }
        const auto start = Clock::now();
        auto next = start;
        for (;;) {
            const auto before = Clock::now();
            if (engine::WebRequest::LiveCount() == 0 || before - start > 30s)
                break;
            // A caller stops a download from inside a frame (a tap, a step), so the stop counts as frame
            // time.
            for (std::size_t i = 0; i < faults.size(); ++i) {
                if (faults[i].stopAfter && before - start >= *faults[i].stopAfter && handles[i]) {
                    network.StopRoutine(handles[i]);
                    handles[i] = {};
                }
            }
            const double cpuBefore = bench::ThreadCpuSeconds() * 1e3;
            rt.Frame();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            longestMs = std::max(longestMs, ms);
            longestCpuMs = std::max(longestCpuMs, bench::ThreadCpuSeconds() * 1e3 - cpuBefore);
            ++frames;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        // Callbacks come in the frame the request ends; one more frame shows none comes twice.
        rt.Frame();
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const bool stopped = faults[i].stopAfter.has_value();
            allAsExpected = allAsExpected && (stopped ? outcomes[i].calls == 0
                                                      : outcomes[i].calls == 1 && outcomes[i].asExpected);
        }
        allAsExpected = allAsExpected && engine::WebRequest::LiveCount() == 0;
        peakGrowthMB = std::max(peakGrowthMB, MemoryMB("VmHWM") - baseline);
        state.PauseTiming();
        outcomes.clear();
        server.reset();
        state.ResumeTiming();
    }
    engine::WebClient::SetDefaultTimeouts({});
    state.counters["longest_frame_ms"] = longestMs;
    // The main thread's own time in its longest frame: on a busy machine the wall time also holds the time
    // the thread waited for a CPU.
    state.counters["longest_frame_cpu_ms"] = longestCpuMs;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["peak_growth_MB"] = peakGrowthMB;
    state.counters["as_expected"] = allAsExpected ? 1 : 0;
    if (!allAsExpected)
        state.SkipWithError(
            "a callback did not come once with what was expected, or a request was not released");
}

using K = Fault::Kind;

void BM_Refused(benchmark::State& state) {
    RunCase(state, {}, {Fails(K::Text, "refused"), Fails(K::Audio, "refused")});
}
void BM_Unresolvable(benchmark::State& state) {
    RunCase(state, {},
            {Fails(K::Text, "http://nowhere.invalid/"), Fails(K::Audio, "http://nowhere.invalid/")});
}
// The resolver takes 1.5 s: the connect time-out gives up on it after 250 ms.
void BM_SlowLookup(benchmark::State& state) {
    const std::string url = "http://server" + std::string(nettest::kSlowSuffix) + "/";
    RunCase(state, {}, {Fails(K::Text, url), Fails(K::Audio, url)});
}
// The caller stops the download 100 ms into the same slow lookup.
void BM_StopDuringSlowLookup(benchmark::State& state) {
    const std::string url = "http://server" + std::string(nettest::kSlowSuffix) + "/";
    RunCase(state, {}, {StoppedAfter(K::Text, url, 100ms)});
}
void BM_SilentServer(benchmark::State& state) {
    RunCase(state, {{"/silent", Answer::Stalled("never sent")}},
            {Fails(K::Text, "/silent"), Fails(K::Audio, "/silent")});
}
void BM_StalledMidBody(benchmark::State& state) {
    RunCase(state, {{"/half", Answer::StalledMidBody(std::string(1 << 20, 'x'), 512 << 10)}},
            {Fails(K::Text, "/half"), Fails(K::Audio, "/half")});
}
void BM_CutShort(benchmark::State& state) {
    RunCase(state, {{"/short", Answer::CutShort(std::string(1 << 20, 'x'), 512 << 10)}},
            {Fails(K::Text, "/short"), Fails(K::Audio, "/short")});
}
void BM_LargeText(benchmark::State& state) {
    RunCase(state, {{"/big", Answer::Body(LargeText())}}, {Delivers(K::Text, "/big", kLargeText)});
}
void BM_LargeTextWithoutLength(benchmark::State& state) {
    RunCase(state, {{"/big", Answer::WithoutLength(LargeText())}}, {Delivers(K::Text, "/big", kLargeText)});
}
void BM_LargeAudioClip(benchmark::State& state) {
    RunCase(state, {{"/big.wav", Answer::Body(LargeClip())}}, {Delivers(K::Audio, "/big.wav")});
}
void BM_GzipBomb(benchmark::State& state) {
    Answer bomb = Answer::Body(GzipBomb());
    bomb.headers = "Content-Encoding: gzip\r\n";
    RunCase(state, {{"/bomb", bomb}}, {Fails(K::Text, "/bomb"), Fails(K::Audio, "/bomb")});
}

BENCHMARK(BM_Refused)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unresolvable)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowLookup)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopDuringSlowLookup)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilentServer)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StalledMidBody)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutShort)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeText)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeTextWithoutLength)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeAudioClip)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GzipBomb)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
