#include "app/Monkey.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/Driver.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/media/MediaSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiGeometry.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrWindow.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdPointerRouter.h"

namespace callsim {

namespace {

using engine::SceneObject;
using engine::Vec2;

// The warning and error lines the app is meant to write while someone taps around with the packaged data,
// each with why; a line is allowed when it starts with the entry's start and holds its middle part.
// Advertisements that do not fill, fail to show or close without a reward are reported on info lines (the
// adapter's and the analytics' own), so they need no entry here; a missing resource, a failed step or a
// misconfigured screen is never allowed.
struct AllowedLine {
    engine::LogLevel level;
    std::string_view start;
    std::string_view contains;
};
constexpr std::array<AllowedLine, 1> kAllowed{{
    // The gallery's picker wheel: a spin that lands on an item of the template that was not generated since
    // launch does not count the win and says so.
    {engine::LogLevel::Warning, "VyrPickerWheelItem '", "': the item has no name"},
}};

// Steps of a drag, as the driver's drag command moves.
constexpr int kDragSteps = 5;
// At most this many unexpected lines are kept word for word; the rest are only counted.
constexpr std::size_t kKeptLines = 20;

struct Target {
    std::string path;
    Vec2 at;
};

// Reachable only where a finger would reach it: nothing of an advertisement over it, and the hit test finding
// this very handler at its centre.
template <class Handler>
void CollectReachable(engine::Runtime& runtime, Vec2 screen, SceneObject& object,
                      std::vector<Target>& found) {
    if (!object.IsActiveInHierarchy())
        return;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive() || !c->IsActiveAndEnabled() || !dynamic_cast<Handler*>(c.get()))
            continue;
        if (const auto* button = dynamic_cast<const engine::Button*>(c.get());
            button && !button->interactable)
            continue;
        const engine::Canvas* canvas = engine::UiGeometry::OuterCanvas(object);
        if (!object.GetComponent<engine::RectLayout>() || !canvas)
            continue;
        const Vec2 at = canvas->CanvasToScreen(engine::UiGeometry::Place(object).Center());
        if (at.x < 0 || at.y < 0 || at.x >= screen.x || at.y >= screen.y)
            continue;
        if (sdk::AdPointerRouter::For(runtime).TakerAt(at).empty() &&
            engine::UiGeometry::Reaches<Handler>(runtime, object, at))
            found.push_back({object.GetPath(), at});
        break;
    }
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        CollectReachable<Handler>(runtime, screen, t.GetChild(i)->GetSceneObject(), found);
}

template <class Handler>
std::vector<Target> Reachable(engine::Runtime& runtime) {
    const engine::Device& device = runtime.GetDevice();
    const Vec2 screen{static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
    std::vector<Target> found;
    const auto roots = runtime.Roots();
    for (SceneObject* root : roots)
        CollectReachable<Handler>(runtime, screen, *root, found);
    return found;
}

engine::EventSystem* Events(const engine::Runtime& runtime) {
    engine::EventSystem* events = runtime.FindFirst<engine::EventSystem>();
    return events && events->IsActiveAndEnabled() ? events : nullptr;
}

void CountRows(const SceneObject& object, Monkey::Sample& sample) {
    ++sample.listRowObjects;
    for (const auto& c : object.Components())
        sample.listRowComponents += c->IsAlive() ? 1 : 0;
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        CountRows(t.GetChild(i)->GetSceneObject(), sample);
}

void CountTree(const SceneObject& object, Monkey::Sample& sample) {
    for (const auto& c : object.Components())
        sample.components += c->IsAlive() ? 1 : 0;
    if (const auto* list = object.GetComponent<engine::ListView>(); list && list->content) {
        const engine::Transform& rows = list->content->GetTransform();
        for (int i = 0; i < rows.ChildCount(); ++i)
            CountRows(rows.GetChild(i)->GetSceneObject(), sample);
    }
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        CountTree(t.GetChild(i)->GetSceneObject(), sample);
}

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

std::string Kilobytes(std::int64_t bytes) {
    return std::to_string(bytes / 1024) + " kB";
}

// Appended piece by piece: g++ 12 reports a false -Wrestrict on a literal added to a temporary string.
std::string Signed(std::int64_t value) {
    std::string text = value >= 0 ? "+" : "";
    text += std::to_string(value);
    return text;
}

}  // namespace

Monkey::Monkey(Driver& driver) : driver_(driver) {}

std::string Monkey::AllowedBy(const std::string& formattedLine) {
    for (const AllowedLine& allowed : kAllowed) {
        const std::string prefix = engine::Log::Format(allowed.level, allowed.start);
        if (formattedLine.starts_with(prefix) &&
            formattedLine.find(allowed.contains, prefix.size()) != std::string::npos)
            return prefix + "..." + std::string(allowed.contains);
    }
    return {};
}

Monkey::Sample Monkey::Measure() const {
    engine::Runtime& runtime = driver_.GetRuntime();
    Sample sample;
    sample.frame = runtime.GetTime().FrameCount();
    sample.residentBytes = ResidentBytes();
#ifdef __GLIBC__
    sample.heapBytes = static_cast<std::int64_t>(mallinfo2().uordblks);
#else
    // The browser's C library has only the older call, whose int fields suffice for its 4 GB at most.
    sample.heapBytes = static_cast<std::int64_t>(mallinfo().uordblks);
#endif
    sample.sceneObjects = static_cast<std::int64_t>(runtime.SceneObjectCount());
    for (const SceneObject* root : runtime.Roots())
        CountTree(*root, sample);
    if (const auto& pool = VyrPoolingGameManager::Instance) {
        const VyrPoolingGameManager::Stats stats = pool->GetStats();
        sample.pooled = stats.waiting;
        sample.poolIds = stats.ids;
    }
    const VyrWindow::HistoryStats history = VyrWindow::GetHistoryStats();
    sample.history = history.entries;
    sample.historyBytes = history.bytes;
    sample.routines = static_cast<std::int64_t>(runtime.Routines().Count());
    if (const auto* recorder = engine::RecordingMediaBackend::Of(runtime)) {
        sample.mediaEvents = static_cast<std::int64_t>(recorder->Events().size());
        sample.mediaBytes =
            static_cast<std::int64_t>(recorder->Events().capacity() * sizeof(engine::MediaEvent));
    }
    return sample;
}

std::uint64_t Monkey::Below(std::uint64_t bound) {
    // Plain modulo: the bias is far too small to matter here, and unlike the standard distributions it gives
    // the same numbers with every standard library.
    return bound == 0 ? 0 : random_() % bound;
}

std::int64_t Monkey::PickFrames() {
    // Mostly a few frames, sometimes a few seconds, now and then long enough for a call, an advertisement or
    // a countdown to run out.
    const std::uint64_t roll = Below(100);
    if (roll < 70)
        return 1 + static_cast<std::int64_t>(Below(20));
    if (roll < 95)
        return 20 + static_cast<std::int64_t>(Below(160));
    return 180 + static_cast<std::int64_t>(Below(720));
}

engine::Ref<VyrView> Monkey::TopScreen() {
    const engine::Ref<VyrWindow> window = VyrWindow::FindTopWindow();
    return window ? window->LastView() : engine::Ref<VyrView>();
}

bool Monkey::Tap(Report& report) {
    engine::Runtime& runtime = driver_.GetRuntime();
    engine::EventSystem* events = Events(runtime);
    if (!events)
        return false;
    const std::vector<Target> targets = Reachable<engine::ClickHandler>(runtime);
    if (targets.empty())
        return false;
    const Target& target = targets[Below(targets.size())];
    // The one input path the window's pointer and the driver take.
    sdk::AdPointerRouter& router = sdk::AdPointerRouter::For(runtime);
    router.PointerDown(target.at);
    router.PointerUp(target.at);
    ++report.actions["tap"];
    ++report.tapped[target.path];
    return true;
}

bool Monkey::Drag(Report& report) {
    engine::Runtime& runtime = driver_.GetRuntime();
    engine::EventSystem* events = Events(runtime);
    if (!events)
        return false;
    const std::vector<Target> targets = Reachable<engine::DragHandler>(runtime);
    if (targets.empty())
        return false;
    const Target& target = targets[Below(targets.size())];
    const Vec2 by{static_cast<float>(Below(1201)) - 600, static_cast<float>(Below(1201)) - 600};
    sdk::AdPointerRouter& router = sdk::AdPointerRouter::For(runtime);
    router.PointerDown(target.at);
    for (int step = 1; step <= kDragSteps; ++step)
        router.PointerMove(target.at + by * (static_cast<float>(step) / kDragSteps));
    router.PointerUp(target.at + by);
    ++report.actions["drag"];
    return true;
}

void Monkey::ChangeAds(Report& report) {
    sdk::AdNetwork& network = sdk::AdNetwork::For(driver_.GetRuntime());
    sdk::AdNetworkSettings& settings = network.Settings();
    const auto onOff = [](bool on) { return on ? std::string(" on") : std::string(" off"); };
    // Closing is only offered while something shows, and then it is the likeliest change.
    if (network.Showing() && Below(2) == 0) {
        network.Close();
        ++report.actions["ad close"];
        return;
    }
    switch (Below(7)) {
        case 0: {
            const bool on = Below(3) != 0;
            settings.fillInterstitial = settings.fillRewarded = on;
            ++report.actions["ad fill" + onOff(on)];
            break;
        }
        case 1:
            settings.fillInterstitial = !settings.fillInterstitial;
            ++report.actions["ad fill-interstitial" + onOff(settings.fillInterstitial)];
            break;
        case 2:
            settings.fillRewarded = !settings.fillRewarded;
            ++report.actions["ad fill-rewarded" + onOff(settings.fillRewarded)];
            break;
        case 3:
            // Failing every show is kept the rarer state, or little would ever open.
            settings.showFailures = Below(4) == 0;
            ++report.actions["ad show-fail" + onOff(settings.showFailures)];
            break;
        case 4:
            settings.watchToEnd = Below(3) != 0;
            ++report.actions["ad watch-to-end" + onOff(settings.watchToEnd)];
            break;
        case 5: {
            constexpr std::array<double, 4> kLoad{0, 0.5, 1, 3};
            settings.loadSeconds = kLoad[Below(kLoad.size())];
            ++report.actions["ad load-seconds"];
            break;
        }
        default: {
            constexpr std::array<double, 4> kWatch{0, 1, 5, 10};
            settings.watchSeconds = kWatch[Below(kWatch.size())];
            ++report.actions["ad watch-seconds"];
            break;
        }
    }
}

void Monkey::Step(Report& report) {
    engine::Runtime& runtime = driver_.GetRuntime();
    const std::uint64_t roll = Below(100);
    if (roll < 55) {
        if (!Tap(report))
            ++report.actions["tap: nothing reachable"];
    } else if (roll < 60) {
        if (!Drag(report))
            ++report.actions["drag: nothing reachable"];
    } else if (roll < 80) {
        ChangeAds(report);
    } else if (roll < 85) {
        focused_ = !focused_;
        runtime.NotifyFocus(focused_);
        ++report.actions[focused_ ? "focus true" : "focus false"];
    } else if (roll < 90) {
        paused_ = !paused_;
        runtime.NotifyPause(paused_);
        ++report.actions[paused_ ? "pause true" : "pause false"];
    } else {
        ++report.actions["wait"];
    }
}

Monkey::Report Monkey::Run(std::int64_t frames, std::uint64_t seed, std::int64_t checkpointEvery) {
    random_.seed(seed);
    Report report;
    report.seed = seed;
    if (checkpointEvery <= 0)
        checkpointEvery = std::max<std::int64_t>(1, frames / 10);

    engine::Runtime& runtime = driver_.GetRuntime();
    const int sink = runtime.GetLog().AddSink([&report](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Info)
            return;
        const std::string line = engine::Log::Format(level, text);
        if (const std::string allowed = AllowedBy(line); !allowed.empty()) {
            ++report.allowedLines[allowed];
            return;
        }
        ++report.unexpectedCount;
        if (report.unexpectedLines.size() < kKeptLines)
            report.unexpectedLines.push_back(line);
    });

    const auto started = std::chrono::steady_clock::now();
    // The top view itself, not its name: the two intro pages are two instances of one screen.
    engine::Ref<VyrView> screen = TopScreen();
    if (screen)
        ++report.screens[screen->GetName()];
    std::int64_t lastNewScreen = runtime.GetTime().FrameCount();
    report.samples.push_back(Measure());
    std::int64_t nextCheckpoint = checkpointEvery;
    try {
        while (report.frames < frames) {
            Step(report);
            const std::int64_t count = std::min(PickFrames(), frames - report.frames);
            // Frame by frame, so that no screen shown for a single frame goes unseen.
            for (std::int64_t i = 0; i < count; ++i) {
                driver_.RunFrames(1);
                ++report.frames;
                if (const engine::Ref<VyrView> now = TopScreen(); now.Get() != screen.Get()) {
                    screen = now;
                    ++report.screenChanges;
                    if (screen && report.screens[screen->GetName()]++ == 0)
                        lastNewScreen = runtime.GetTime().FrameCount();
                }
                if (report.frames == nextCheckpoint) {
                    report.samples.push_back(Measure());
                    nextCheckpoint += checkpointEvery;
                }
            }
        }
    } catch (...) {
        runtime.GetLog().RemoveSink(sink);
        throw;
    }
    // The commands after this one find the app as the monkey found it: focused and running.
    if (!focused_)
        runtime.NotifyFocus(focused_ = true);
    if (paused_)
        runtime.NotifyPause(paused_ = false);
    runtime.GetLog().RemoveSink(sink);
    if (report.samples.back().frame != runtime.GetTime().FrameCount())
        report.samples.push_back(Measure());
    // Warm once the last screen that was ever new had been built.
    for (std::size_t i = 0; i < report.samples.size() && report.warmSample < 0; ++i) {
        if (report.samples[i].frame > lastNewScreen)
            report.warmSample = static_cast<int>(i);
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::vector<std::string> Monkey::Report::Lines() const {
    std::vector<std::string> lines;
    std::ostringstream head;
    head << "monkey: " << frames << " frames, seed " << seed << ", " << wallSeconds << " s of wall time";
    lines.push_back(head.str());

    std::string text = "actions:";
    for (const auto& [name, count] : actions)
        text += " " + name + " " + std::to_string(count) + ",";
    text.pop_back();
    lines.push_back(text);
    lines.push_back("controls tapped: " + std::to_string(tapped.size()));

    text = "screens: " + std::to_string(screenChanges) + " changes;";
    for (const auto& [name, count] : screens)
        text += " " + name + " " + std::to_string(count) + ",";
    text.pop_back();
    lines.push_back(text);

    text = "allowed lines:";
    for (const auto& [line, count] : allowedLines)
        text.append(" ").append(std::to_string(count)).append(" x '").append(line).append("',");
    lines.push_back(allowedLines.empty() ? "allowed lines: none" : text.substr(0, text.size() - 1));
    lines.push_back("unexpected lines: " + std::to_string(unexpectedCount));
    for (const std::string& line : unexpectedLines)
        lines.push_back("  " + line);

    for (const Sample& s : samples) {
        lines.push_back("frame " + std::to_string(s.frame) + ": rss " + Kilobytes(s.residentBytes) +
                        ", heap " + Kilobytes(s.heapBytes) + ", objects " + std::to_string(s.sceneObjects) +
                        " (list rows " + std::to_string(s.listRowObjects) + "), components " +
                        std::to_string(s.components) + ", pooled " + std::to_string(s.pooled) +
                        ", pool ids " + std::to_string(s.poolIds) + ", history " + std::to_string(s.history) +
                        " (" + Kilobytes(s.historyBytes) + "), routines " + std::to_string(s.routines) +
                        ", media events " + std::to_string(s.mediaEvents) + " (" + Kilobytes(s.mediaBytes) +
                        ")");
    }
    if (warmSample < 0) {
        lines.emplace_back("growth: no checkpoint after the last new screen");
        return lines;
    }
    const Sample& warm = samples[static_cast<std::size_t>(warmSample)];
    const Sample& last = samples.back();
    lines.push_back(
        "growth from frame " + std::to_string(warm.frame) + " to " + std::to_string(last.frame) + ": rss " +
        Signed((last.residentBytes - warm.residentBytes) / 1024) + " kB, heap " +
        Signed((last.heapBytes - warm.heapBytes) / 1024) + " kB, objects outside list rows " +
        Signed(last.sceneObjects - last.listRowObjects - warm.sceneObjects + warm.listRowObjects) +
        ", components outside list rows " +
        Signed(last.components - last.listRowComponents - warm.components + warm.listRowComponents) +
        ", pooled " + Signed(last.pooled - warm.pooled) + ", pool ids " +
        Signed(last.poolIds - warm.poolIds) + ", routines " + Signed(last.routines - warm.routines));
    const std::int64_t entries = last.history - warm.history;
    const std::int64_t historyGrowth = last.historyBytes - warm.historyBytes;
    const std::int64_t mediaGrowth = last.mediaBytes - warm.mediaBytes;
    if (warm.heapBytes == 0 || last.heapBytes == 0) {
        // Under valgrind, say: its allocator keeps its own books.
        lines.emplace_back("heap growth: not known, the allocator in use does not tell");
        return lines;
    }
    std::string explained = "heap growth explained: history " + Signed(entries) + " entries, " +
                            Signed(historyGrowth / 1024) + " kB";
    if (entries > 0)
        explained += " (" + std::to_string(historyGrowth / entries) + " bytes an entry)";
    explained += ", media record " + Signed(mediaGrowth / 1024) + " kB (bounded), left over " +
                 Signed((last.heapBytes - warm.heapBytes - historyGrowth - mediaGrowth) / 1024) + " kB";
    lines.push_back(explained);
    return lines;
}

}  // namespace callsim
