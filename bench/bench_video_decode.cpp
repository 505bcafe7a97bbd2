// The player's video decoding (VideoDecoder: FFmpeg's decoder on one worker thread, each picture scaled to
// the size it is drawn at and converted to RGBA for the renderer) against the ffmpeg tool on one thread, on
// each of the app's clips (720 x 1280 with a sound track). The drawn size is the default window's, 450 x 800.
// Two comparisons, both CPU time (user + system) per picture over one pass of the clip:
// - against ffmpeg doing the same work: decoding, scaling to the drawn size and converting to RGBA
//   (`-vf scale=450:800 -pix_fmt rgba` into the null muxer);
// - against ffmpeg decoding alone (`-threads 1` into the null muxer).
// The player's side is getrusage of this process around the decoding loop; ffmpeg's is wait4 on the child,
// its start-up taken out by subtracting a run that stops after one picture. Each figure is the best of the
// iterations. To show where the player's time goes, the clip is also decoded on this thread alone, with no
// worker and no queue: once taking the pictures only, once scaling and converting each with the player's
// PictureConverter. One pass of a clip is about 700 pictures; the whole benchmark takes about a minute.

#include <benchmark/benchmark.h>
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
constexpr int kDrawnWidth = 450;
constexpr int kDrawnHeight = 800;

const std::vector<std::string> kClips = {"quirra_take1", "quirra_take2", "quirra_take3"};

using ClipInfo = bench::FfmpegBaseline::ClipInfo;

// Takes `passes` passes of pictures from a looping decoder, each as the main thread would when it is due;
// the CPU seconds of the whole process over it, or a negative number when the decoder stalled.
double PlayerDecode(const fs::path& file, const ClipInfo& info, int passes) {
    const auto decoder = engine::VideoDecoder::Open(file, true);
    decoder->SetCoverSize(kDrawnWidth, kDrawnHeight);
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

// With `drawn`, ffmpeg also scales every picture to the drawn size and converts it to RGBA, as the player
// does for its renderer. `pictures` stops it after that many (0: the whole clip, `passes` times).
double FfmpegDecode(const fs::path& file, int passes, bool drawn, int pictures = 0) {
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
    if (drawn)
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

void BM_DecodeAgainstFfmpeg(benchmark::State& state) {
    const std::string& name = kClips[static_cast<std::size_t>(state.range(0))];
    const fs::path file = bench::ResourcesDir() / "Videos" / (name + ".mp4");
    const ClipInfo info = bench::FfmpegBaseline::Probe(file);
    if (info.frames <= 0 || info.frameSeconds <= 0) {
        state.SkipWithError(("cannot read " + file.string()).c_str());
        return;
    }
    state.SetLabel(name);
    double player = std::numeric_limits<double>::max(), ffmpeg = std::numeric_limits<double>::max();
    double ffmpegRgba = std::numeric_limits<double>::max();
    double direct = std::numeric_limits<double>::max(), directConvert = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const double ours = PlayerDecode(file, info, kPasses);
        const double many = FfmpegDecode(file, kPasses, false), one = FfmpegDecode(file, 1, false, 1);
        const double manyRgba = FfmpegDecode(file, kPasses, true), oneRgba = FfmpegDecode(file, 1, true, 1);
        if (ours < 0) {
            state.SkipWithError("the player's decoder stalled");
            return;
        }
        const double alone =
                         bench::FfmpegBaseline::DirectDecode(file, kPasses, false, kDrawnWidth, kDrawnHeight),
                     aloneConvert =
                         bench::FfmpegBaseline::DirectDecode(file, kPasses, true, kDrawnWidth, kDrawnHeight);
        if (alone < 0 || aloneConvert < 0) {
            state.SkipWithError("the clip cannot be decoded on this thread");
            return;
        }
        if (many < 0 || one < 0 || manyRgba < 0 || oneRgba < 0) {
            state.SkipWithError("ffmpeg did not run (is it installed?)");
            return;
        }
        player = std::min(player, ours / (info.frames * kPasses));
        ffmpeg = std::min(ffmpeg, (many - one) / (info.frames * kPasses - 1));
        ffmpegRgba = std::min(ffmpegRgba, (manyRgba - oneRgba) / (info.frames * kPasses - 1));
        direct = std::min(direct, alone);
        directConvert = std::min(directConvert, aloneConvert);
    }
    state.counters["player_ms"] = player * 1e3;
    state.counters["ffmpeg_ms"] = ffmpeg * 1e3;
    state.counters["ratio"] = player / ffmpeg;
    // The same work on ffmpeg's side: scaled to the drawn size and converted.
    state.counters["ffmpeg_rgba_ms"] = ffmpegRgba * 1e3;
    state.counters["ratio_rgba"] = player / ffmpegRgba;
    // Where the player's time goes: decoding alone, then with the conversion, both without the worker.
    state.counters["direct_ms"] = direct * 1e3;
    state.counters["direct_convert_ms"] = directConvert * 1e3;
}
BENCHMARK(BM_DecodeAgainstFfmpeg)
    ->DenseRange(0, static_cast<int>(kClips.size()) - 1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
