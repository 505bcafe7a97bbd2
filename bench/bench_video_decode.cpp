// The player's video decoding against the ffmpeg tool on one thread, on each of the app's clips (720 x 1280
// with a sound track). CPU time (user + system, every thread) per picture over one pass of the clip, judged
// two ways:
// - decoding alone: the player's VideoDecoder (FFmpeg's decoder on its worker thread, each picture taken by
//   this thread when it is due, as the decoder's own 4:2:0 planes) against `ffmpeg -threads 1` into the null
//   muxer;
// - the same work, the decoding and the conversion to the format drawn on screen: the player's pictures
//   also go through the app's own renderer (SdlRenderer) on a window made as the player's window is, at its
//   default 450 x 800: each one uploaded into its texture (converted and scaled there as that renderer does)
//   and drawn once, covering the window, and one pixel read back so the drawing has finished before the next
//   picture (under Xvfb on a machine without a GPU that renderer is SDL's software one; with Mesa's OpenGL
//   rasteriser, its threads' time is this process's too). Against ffmpeg decoding, scaling to 450 x 800 and
//   converting to RGBA
//   (`-vf scale=450:800:flags=bilinear -pix_fmt rgba`): the same pixels in memory.
// For the record: ffmpeg decoding into the renderer's input format, 4:2:0 at the clip's size (the clips are
// in that format already, so it is the decoding alone again), and the clip decoded on this thread with no
// worker and no queue, once taking the pictures only and once converting each to RGBA at its own size with
// the player's PictureConverter (what a renderer with no YUV support would need).
// ffmpeg's figures are wait4 on the child, its start-up taken out by subtracting a run that stops after one
// picture; the player's start after its first picture is taken. Every thread, the window's rasteriser threads
// included, runs on one CPU (OneCpu). A CPU of this shared machine is fast or slow for seconds at a time, so
// each side runs for one pass (about half a second) in each of twelve rounds, the judged sides in every round
// next to each other, in turn reversed every other round; each side's figure is its best round, its median
// printed beside. The whole benchmark takes about two minutes.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchPaths.h"
#include "bench/ChildRun.h"
#include "bench/CpuTime.h"
#include "bench/baseline/FfmpegBaseline.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/WindowTarget.h"
#include "engine/core/Error.h"
#include "engine/media/VideoDecoder.h"
#include "engine/runtime/Runtime.h"

namespace {

namespace fs = std::filesystem;

// The player's default window, which the clips cover.
constexpr int kWindowWidth = 450;
constexpr int kWindowHeight = 800;
constexpr int kRounds = 12;
// The sides shown for the record run in every fourth round.
constexpr int kRecordEvery = 4;

const std::vector<std::string> kClips = {"quirra_take1", "quirra_take2", "quirra_take3"};

using ClipInfo = bench::FfmpegBaseline::ClipInfo;

// The app's renderer on a window of the player's default size, drawing nothing but the video picture it is
// given (no scene is loaded, so there are no canvases over it).
class PictureDrawer {
  public:
    PictureDrawer()
        : runtime_(engine::RuntimeOptions{.resourcesDir = bench::ResourcesDir(), .dataDir = {}}),
          target_(kWindowWidth, kWindowHeight),
          renderer_(runtime_, target_.Renderer()) {
        runtime_.GetDevice().screenWidth = target_.Width();
        runtime_.GetDevice().screenHeight = target_.Height();
        renderer_.SetVideoSource([this] { return picture_; });
    }

    std::string Label() const {
        return target_.RendererName() + " " + std::to_string(target_.Width()) + "x" +
               std::to_string(target_.Height());
    }

    // Draws `picture` covering the window and waits until it is drawn; whether the window's middle shows
    // anything but black.
    bool Draw(const engine::VideoFrame* picture) {
        picture_ = picture;
        renderer_.Draw();
        const engine::Color32 middle = target_.PixelAt(target_.Width() / 2, target_.Height() / 2);
        return middle.r != 0 || middle.g != 0 || middle.b != 0;
    }

  private:
    engine::Runtime runtime_;
    engine::WindowTarget target_;
    engine::SdlRenderer renderer_;
    const engine::VideoFrame* picture_ = nullptr;
};

// Takes the clip's first `pictures` pictures from the decoder, each as the main thread would when it is due,
// drawing each with `drawer` when there is one. The clock starts once the first picture is taken (its
// decoder opened and the first picture decoded, as ffmpeg's one-picture run): the CPU seconds of the whole
// process a picture over the others, negative when the decoder stalled or nothing was drawn.
double PlayerPass(const fs::path& file, const ClipInfo& info, int pictures, PictureDrawer* drawer) {
    const auto decoder = engine::VideoDecoder::Open(file, true);
    int taken = 0;
    bool drewSomething = false;
    std::uint64_t serial = 0;
    double time = 0, start = 0;
    while (taken < pictures) {
        if (!decoder->WaitForPicture(std::chrono::seconds(5)))
            return -1;
        const engine::VideoFrame* picture = decoder->FrameAt(time);
        if (!picture || picture->serial == serial)
            return -1;
        serial = picture->serial;
        if (drawer)
            drewSomething = drawer->Draw(picture) || drewSomething;
        if (taken++ == 0)
            start = bench::ProcessCpuSeconds();
        // Half a picture past the next one's time: exactly one picture becomes due.
        time = picture->pts + 1.5 * info.frameSeconds;
    }
    const double seconds = bench::ProcessCpuSeconds() - start;
    return drawer && !drewSomething ? -1 : seconds / (pictures - 1);
}

// What ffmpeg makes of each decoded picture besides decoding it.
enum class Output { Decoded, Yuv420, DrawnRgba };

// ffmpeg's CPU seconds, stopping after `pictures` pictures; negative when it did not run.
double FfmpegRun(const fs::path& file, Output output, int pictures) {
    std::vector<std::string> args = {"ffmpeg",          "-nostdin", "-v", "error",       "-threads", "1",
                                     "-filter_threads", "1",        "-i", file.string(), "-an"};
    if (output == Output::Yuv420)
        args.insert(args.end(), {"-pix_fmt", "yuv420p"});
    if (output == Output::DrawnRgba)
        args.insert(args.end(), {"-vf",
                                 "scale=" + std::to_string(kWindowWidth) + ":" +
                                     std::to_string(kWindowHeight) + ":flags=bilinear",
                                 "-pix_fmt", "rgba"});
    args.insert(args.end(), {"-frames:v", std::to_string(pictures)});
    args.insert(args.end(), {"-f", "null", "-"});
    const bench::ChildRun run = bench::RunChild(args);
    return run.ok && run.exitStatus == 0 ? run.cpuSeconds : -1;
}

// ffmpeg's CPU seconds a picture over the clip's first `pictures` pictures, its start-up and first picture
// taken out.
double FfmpegPass(const fs::path& file, int pictures, Output output) {
    const double many = FfmpegRun(file, output, pictures), one = FfmpegRun(file, output, 1);
    return many < 0 || one < 0 ? -1 : (many - one) / (pictures - 1);
}

// The threads of this process.
std::vector<pid_t> Threads() {
    std::vector<pid_t> ids;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.')
                ids.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
        }
        ::closedir(tasks);
    }
    return ids;
}

// Threads of this process whose name starts with `prefix` (Mesa names its rasteriser threads "llvmpipe-N").
int ThreadsNamed(const std::string& prefix) {
    int count = 0;
    for (const pid_t id : Threads()) {
        std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with(prefix))
            ++count;
    }
    return count;
}

// Keeps every thread of this process (the window's rasteriser threads, made before, among them), the
// threads made from now on (they inherit it: the decoder's worker) and the ffmpeg children on the CPU this
// thread runs on now. On this shared machine a CPU is fast or slow for seconds at a time (a neighbour on its
// core), and a process tends to stay where it started: unpinned, the player's side and each ffmpeg run fell
// into different states and a ratio swung 0.6 - 1.6 at rest. Pinned, both sides meet the same CPU.
class OneCpu {
  public:
    OneCpu() {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(::sched_getcpu(), &one);
        for (const pid_t id : Threads()) {
            cpu_set_t before;
            if (::sched_getaffinity(id, sizeof before, &before) == 0 &&
                ::sched_setaffinity(id, sizeof one, &one) == 0)
                before_.emplace(id, before);
        }
    }
    ~OneCpu() {
        for (const auto& [id, before] : before_)
            ::sched_setaffinity(id, sizeof before, &before);
    }
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

  private:
    std::map<pid_t, cpu_set_t> before_;
};

// One side's rounds, in seconds a picture.
struct Side {
    std::vector<double> rounds;
    double Best() const {
        return rounds.empty() ? std::nan("") : *std::min_element(rounds.begin(), rounds.end());
    }
    double Median() const {
        if (rounds.empty())
            return std::nan("");
        std::vector<double> sorted = rounds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// The window and its renderer, made once for the whole process before any pinning, so Mesa sizes its
// rasteriser for the machine's CPUs as it does in the app.
PictureDrawer* Drawer(std::string& problem) {
    static std::unique_ptr<PictureDrawer> drawer;
    static std::string why;
    if (!drawer && why.empty()) {
        try {
            drawer = std::make_unique<PictureDrawer>();
        } catch (const engine::Error& e) {
            why = std::string(e.what()) +
                  " (run under xvfb-run: the app's window draws with the display's renderer)";
        }
    }
    problem = why;
    return drawer.get();
}

void BM_DecodeAgainstFfmpeg(benchmark::State& state) {
    std::string problem;
    PictureDrawer* drawer = Drawer(problem);
    if (!drawer) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const std::string& name = kClips[static_cast<std::size_t>(state.range(0))];
    const fs::path file = bench::ResourcesDir() / "Videos" / (name + ".mp4");
    const ClipInfo info = bench::FfmpegBaseline::Probe(file);
    // The first half of the clip, a round short enough to fall within one state of its CPU.
    const int pictures = info.frames / 2;
    if (pictures < 2 || info.frameSeconds <= 0) {
        state.SkipWithError(("cannot read " + file.string()).c_str());
        return;
    }
    state.SetLabel(name + ", drawn on " + drawer->Label());
    const OneCpu pin;
    Side player, ffmpeg, drawn, ffmpegRgba, direct, ffmpegYuv, directConvert;
    // Each side with what measures one round of it; a negative figure is a failure, named by the text.
    using Measure = std::pair<Side*, std::function<double()>>;
    const std::vector<Measure> judged = {
        {&player, [&] { return PlayerPass(file, info, pictures, nullptr); }},
        {&ffmpeg, [&] { return FfmpegPass(file, pictures, Output::Decoded); }},
        {&drawn, [&] { return PlayerPass(file, info, pictures, drawer); }},
        {&ffmpegRgba, [&] { return FfmpegPass(file, pictures, Output::DrawnRgba); }},
        {&direct, [&] { return bench::FfmpegBaseline::DirectDecode(file, pictures, false); }},
    };
    const std::vector<Measure> record = {
        {&ffmpegYuv, [&] { return FfmpegPass(file, pictures, Output::Yuv420); }},
        {&directConvert, [&] { return bench::FfmpegBaseline::DirectDecode(file, pictures, true); }},
    };
    int round = 0;
    for (auto _ : state) {
        std::vector<Measure> sides = judged;
        if (round % kRecordEvery == 0)
            sides.insert(sides.end(), record.begin(), record.end());
        // Every other round in reverse, so no side always follows the same one.
        if (round % 2)
            std::reverse(sides.begin(), sides.end());
        for (const auto& [side, measure] : sides) {
            const double seconds = measure();
            if (seconds < 0) {
                state.SkipWithError(side == &drawn    ? "the player's decoder stalled or nothing was drawn"
                                    : side == &player ? "the player's decoder stalled"
                                    : side == &direct || side == &directConvert
                                        ? "the clip cannot be decoded on this thread"
                                        : "ffmpeg did not run (is it installed?)");
                return;
            }
            side->rounds.push_back(seconds);
        }
        ++round;
    }
    const auto put = [&](const std::string& key, const Side& side) {
        state.counters[key + "_ms"] = side.Best() * 1e3;
        state.counters[key + "_median_ms"] = side.Median() * 1e3;
    };
    // Decoding alone, and the player's hand-off: the same decoding on this thread with no worker.
    put("player", player);
    put("ffmpeg", ffmpeg);
    put("direct", direct);
    state.counters["ratio"] = player.Best() / ffmpeg.Best();
    state.counters["ratio_median"] = player.Median() / ffmpeg.Median();
    // The same work: decoded and converted to the drawn format at the window's size.
    put("drawn", drawn);
    put("ffmpeg_rgba", ffmpegRgba);
    state.counters["ratio_same"] = drawn.Best() / ffmpegRgba.Best();
    state.counters["ratio_same_median"] = drawn.Median() / ffmpegRgba.Median();
    // For the record: ffmpeg into the renderer's input format, and a CPU conversion to RGBA at the clip's
    // size.
    put("ffmpeg_yuv", ffmpegYuv);
    state.counters["ratio_yuv"] = player.Best() / ffmpegYuv.Best();
    put("direct_convert", directConvert);
    state.counters["raster_threads"] = ThreadsNamed("llvmpipe");
}
BENCHMARK(BM_DecodeAgainstFfmpeg)
    ->DenseRange(0, static_cast<int>(kClips.size()) - 1)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
