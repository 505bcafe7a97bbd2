// The player's video decoding (VideoDecoder: FFmpeg's decoder on one worker thread, each picture handed to
// the main thread as the decoder's own 4:2:0 planes, which the renderer converts when it draws) against the
// ffmpeg tool on one thread, on each of the app's clips (720 x 1280 with a sound track). CPU time (user +
// system) per picture over one pass of the clip, three comparisons:
// - against ffmpeg decoding alone (`-threads 1` into the null muxer);
// - against ffmpeg doing the same work: decoding into the format the renderer takes, 8-bit 4:2:0 at the
//   clip's size (`-pix_fmt yuv420p`). The clips are already in that format, so this is the decoding alone
//   again: the conversion to the screen's colours is the renderer's now, and bench_menu_frame_drawn shows
//   what it costs there;
// - against ffmpeg decoding, scaling to the default window's 450 x 800 and converting to RGBA
//   (`-vf scale=450:800 -pix_fmt rgba`), the work the player did on its own thread before the renderer took
//   the planes: for the record.
// The player's side is getrusage of this process around the decoding loop; ffmpeg's is wait4 on the child,
// its start-up taken out by subtracting a run that stops after one picture. Each figure is the best of the
// iterations; every side runs on one CPU (OneCpu, below). To show where the player's time goes, the clip is
// also decoded on this thread alone, with no worker and no queue: once taking the pictures only, once
// converting each to RGBA at its own size with the player's PictureConverter (what a renderer with no YUV
// support would need). One pass of a clip is about 700 pictures; five iterations, each running every side in
// turn, so a neighbour's burst on the shared machine costs one side one iteration, not its figure; the whole
// benchmark takes about a minute and a half.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchPaths.h"
#include "bench/ChildRun.h"
#include "bench/CpuTime.h"
#include "bench/baseline/FfmpegBaseline.h"
#include "engine/media/VideoDecoder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPasses = 1;
// The default window's size, for the comparison with ffmpeg scaling and converting to RGBA.
constexpr int kDrawnWidth = 450;
constexpr int kDrawnHeight = 800;

const std::vector<std::string> kClips = {"quirra_take1", "quirra_take2", "quirra_take3"};

using ClipInfo = bench::FfmpegBaseline::ClipInfo;

// Takes `passes` passes of pictures from a looping decoder, each as the main thread would when it is due;
// the CPU seconds of the whole process over it, or a negative number when the decoder stalled.
double PlayerDecode(const fs::path& file, const ClipInfo& info, int passes) {
    const auto decoder = engine::VideoDecoder::Open(file, true);
    const int wanted = info.frames * passes;
    int taken = 0;
    std::uint64_t serial = 0;
    double time = 0;
    const double start = bench::ProcessCpuSeconds();
    while (taken < wanted) {
        if (!decoder->WaitForPicture(std::chrono::seconds(5)))
            return -1;
        const engine::VideoFrame* picture = decoder->FrameAt(time);
        if (picture && picture->serial != serial) {
            serial = picture->serial;
            ++taken;
            // Half a picture past the next one's time: exactly one picture becomes due.
            time = picture->pts + 1.5 * info.frameSeconds;
        } else {
            // Nothing due although a picture is queued: it is the next pass's first.
            time = 0;
        }
    }
    return bench::ProcessCpuSeconds() - start;
}

// What ffmpeg makes of each decoded picture besides decoding it.
enum class Output { Decoded, Yuv420, ScaledRgba };

// `pictures` stops ffmpeg after that many (0: the whole clip, `passes` times).
double FfmpegDecode(const fs::path& file, int passes, Output output, int pictures = 0) {
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-threads",
                                     "1",
                                     "-stream_loop",
                                     std::to_string(passes - 1),
                                     "-filter_threads",
                                     "1",
                                     "-i",
                                     file.string(),
                                     "-an"};
    if (output == Output::Yuv420)
        args.insert(args.end(), {"-pix_fmt", "yuv420p"});
    if (output == Output::ScaledRgba)
        args.insert(args.end(), {"-vf",
                                 "scale=" + std::to_string(kDrawnWidth) + ":" + std::to_string(kDrawnHeight) +
                                     ":flags=bilinear",
                                 "-pix_fmt", "rgba"});
    if (pictures > 0)
        args.insert(args.end(), {"-frames:v", std::to_string(pictures)});
    args.insert(args.end(), {"-f", "null", "-"});
    const bench::ChildRun run = bench::RunChild(args);
    return run.ok && run.exitStatus == 0 ? run.cpuSeconds : -1;
}

// Keeps this thread, the decoder's worker it starts and the ffmpeg children it spawns on the CPU it runs on
// now. On this shared machine a CPU is fast or slow for seconds at a time (a neighbour on its core), and
// a process tends to stay where it started: unpinned, the player's side and each ffmpeg run fell into
// different states and a ratio swung 0.6 - 1.6 at rest. Pinned, both sides meet the same CPU.
class OneCpu {
  public:
    OneCpu() {
        pinned_ = ::sched_getaffinity(0, sizeof before_, &before_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(::sched_getcpu(), &one);
        pinned_ = pinned_ && ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCpu() {
        if (pinned_)
            ::sched_setaffinity(0, sizeof before_, &before_);
    }
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

  private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

void BM_DecodeAgainstFfmpeg(benchmark::State& state) {
    const OneCpu pin;
    const std::string& name = kClips[static_cast<std::size_t>(state.range(0))];
    const fs::path file = bench::ResourcesDir() / "Videos" / (name + ".mp4");
    const ClipInfo info = bench::FfmpegBaseline::Probe(file);
    if (info.frames <= 0 || info.frameSeconds <= 0) {
        state.SkipWithError(("cannot read " + file.string()).c_str());
        return;
    }
    state.SetLabel(name);
    constexpr double kNone = std::numeric_limits<double>::max();
    double player = kNone, ffmpeg = kNone, ffmpegSame = kNone, ffmpegRgba = kNone;
    double direct = kNone, directConvert = kNone;
    // ffmpeg's CPU seconds a picture for one output, its start-up taken out; negative when it did not run.
    const auto ffmpegPerPicture = [&](Output output) {
        const double many = FfmpegDecode(file, kPasses, output), one = FfmpegDecode(file, 1, output, 1);
        return many < 0 || one < 0 ? -1 : (many - one) / (info.frames * kPasses - 1);
    };
    for (auto _ : state) {
        const double ours = PlayerDecode(file, info, kPasses);
        const double decoded = ffmpegPerPicture(Output::Decoded), same = ffmpegPerPicture(Output::Yuv420),
                     rgba = ffmpegPerPicture(Output::ScaledRgba);
        if (ours < 0) {
            state.SkipWithError("the player's decoder stalled");
            return;
        }
        const double alone = bench::FfmpegBaseline::DirectDecode(file, kPasses, false),
                     aloneConvert = bench::FfmpegBaseline::DirectDecode(file, kPasses, true);
        if (alone < 0 || aloneConvert < 0) {
            state.SkipWithError("the clip cannot be decoded on this thread");
            return;
        }
        if (decoded < 0 || same < 0 || rgba < 0) {
            state.SkipWithError("ffmpeg did not run (is it installed?)");
            return;
        }
        player = std::min(player, ours / (info.frames * kPasses));
        ffmpeg = std::min(ffmpeg, decoded);
        ffmpegSame = std::min(ffmpegSame, same);
        ffmpegRgba = std::min(ffmpegRgba, rgba);
        direct = std::min(direct, alone);
        directConvert = std::min(directConvert, aloneConvert);
    }
    state.counters["player_ms"] = player * 1e3;
    state.counters["ffmpeg_ms"] = ffmpeg * 1e3;
    state.counters["ratio"] = player / ffmpeg;
    // The same work on ffmpeg's side: decoded into the renderer's format, 4:2:0 at the clip's size.
    state.counters["ffmpeg_yuv_ms"] = ffmpegSame * 1e3;
    state.counters["ratio_same"] = player / ffmpegSame;
    // ffmpeg scaling to the default window and converting to RGBA, as the player once did itself.
    state.counters["ffmpeg_rgba_ms"] = ffmpegRgba * 1e3;
    state.counters["ratio_rgba"] = player / ffmpegRgba;
    // Where the player's time goes: decoding alone without the worker, and what a CPU conversion to RGBA at
    // the clip's size would add.
    state.counters["direct_ms"] = direct * 1e3;
    state.counters["direct_convert_ms"] = directConvert * 1e3;
}
BENCHMARK(BM_DecodeAgainstFfmpeg)
    ->DenseRange(0, static_cast<int>(kClips.size()) - 1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
