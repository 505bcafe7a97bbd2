#include "app/UiCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Driver.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiGeometry.h"
#include "sdk/AdPointerRouter.h"

namespace callsim {

namespace {

using engine::ArgumentError;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

// A drag moves in this many equal steps, so the event system sees the threshold passed part-way, as it
// would under a finger.
constexpr int kDragSteps = 5;
// Larger moves are typing mistakes; they would also lose all precision as floats.
constexpr double kMaxPixels = 1e6;
// The media calls kept for the dump's "played once": far more than a dump's worth.
constexpr std::size_t kMediaEventLimit = 1024;

std::string Number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Appended piece by piece: g++ 12 reports a false -Wrestrict on a literal added to a temporary string.
std::string Point(Vec2 p) {
    std::string text = "(";
    text += Number(p.x);
    text += ", ";
    text += Number(p.y);
    text += ")";
    return text;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

// An asset's name as one word of a dump line: quoted only when it would break the line's punctuation.
std::string NameWord(const std::string& name) {
    if (name.empty())
        return "unnamed";
    if (name.find_first_of(" \t\n\r,()[]\"\\") != std::string::npos)
        return Quoted(name);
    return name;
}

template <class A>
std::string AssetWord(const engine::Ref<A>& asset) {
    return asset ? NameWord(asset->GetName()) : "none";
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (names.back().empty())
            throw ArgumentError("'" + path + "' is not a path of names separated by '/'");
        if (slash == std::string::npos)
            return names;
        start = slash + 1;
    }
}

bool EndsWith(const SceneObject& object, const std::vector<std::string>& names) {
    const SceneObject* at = &object;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!at || at->GetName() != *name)
            return false;
        at = engine::UiGeometry::Parent(*at);
    }
    return true;
}

struct Matches {
    SceneObject* active = nullptr;
    // Kept only to say why nothing matched.
    SceneObject* inactive = nullptr;
};

void Search(SceneObject& object, const std::vector<std::string>& names, Matches& found) {
    // Plumbing hidden from the hierarchy is no control to reach, and neither is anything under it.
    if (engine::HasFlag(object.GetHideFlags(), engine::HideFlags::HideInHierarchy))
        return;
    if (EndsWith(object, names)) {
        if (object.IsActiveInHierarchy()) {
            found.active = &object;
            return;
        }
        if (!found.inactive)
            found.inactive = &object;
    }
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount() && !found.active; ++i)
        Search(t.GetChild(i)->GetSceneObject(), names, found);
}

SceneObject& FindControl(const engine::Runtime& runtime, const std::string& path) {
    const std::vector<std::string> names = SplitPath(path);
    Matches found;
    for (SceneObject* root : runtime.Roots()) {
        Search(*root, names, found);
        if (found.active)
            return *found.active;
    }
    std::string message = "no active object matches '" + path + "'";
    if (found.inactive)
        message += "; " + found.inactive->GetPath() + " is there but inactive";
    throw ArgumentError(message);
}

using engine::UiGeometry;

Vec2 ScreenSize(engine::Runtime& runtime) {
    const engine::Device& device = runtime.GetDevice();
    return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

bool OnScreen(Vec2 p, Vec2 screen) {
    return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y;
}

// The centre of the object's placed rect in screen pixels, as the event system expects them.
std::optional<Vec2> ScreenCentre(const SceneObject& object) {
    const engine::Canvas* canvas = UiGeometry::OuterCanvas(object);
    if (!object.GetComponent<engine::RectLayout>() || !canvas)
        return std::nullopt;
    return canvas->CanvasToScreen(UiGeometry::Place(object).Center());
}

Vec2 AimAt(engine::Runtime& runtime, const SceneObject& target) {
    const std::string path = target.GetPath();
    if (!target.GetComponent<engine::RectLayout>())
        throw engine::NullReferenceError(path + " has no engine.RectLayout, so it has no rect to aim at");
    const auto centre = ScreenCentre(target);
    if (!centre)
        throw engine::NullReferenceError(path + " is not under a canvas, so it is nowhere on the screen");
    const Vec2 screen = ScreenSize(runtime);
    if (!OnScreen(*centre, screen)) {
        throw std::runtime_error("the centre of " + path + " is at " + Point(*centre) + ", off the " +
                                 Number(screen.x) + " x " + Number(screen.y) + " screen");
    }
    return *centre;
}

const engine::EventSystem& Events(const engine::Runtime& runtime) {
    engine::EventSystem* events = runtime.FindFirst<engine::EventSystem>();
    if (!events) {
        throw engine::NullReferenceError(
            "the scene has no active engine.EventSystem, which carries pointer input to its controls");
    }
    if (!events->IsActiveAndEnabled())
        throw std::runtime_error("the event system on " + events->GetSceneObject().GetPath() +
                                 " is disabled");
    return *events;
}

// Where a press at `screen` goes. It reaches the target when the widget hit hands it to the target's own
// handler, or, for a target without one, when the widget hit is the target or inside it; what lies over the
// app (an advertisement) takes it first.
struct Reach {
    bool reached = false;
    // What was hit, for the message: a path, or empty for nothing.
    std::string hit;
    // What of an advertisement took the press instead ("the banner"), or empty.
    std::string taker;
};

template <class Handler>
Reach Probe(engine::Runtime& runtime, const SceneObject& target, Vec2 screen) {
    if (std::string taker = sdk::AdPointerRouter::For(runtime).TakerAt(screen); !taker.empty())
        return {false, {}, std::move(taker)};
    const engine::Graphic* hit = nullptr;
    const bool reached = UiGeometry::Reaches<Handler>(runtime, target, screen, &hit);
    return {reached, hit ? hit->GetSceneObject().GetPath() : std::string(), {}};
}

std::string Missed(const std::string& target, const char* gesture, Vec2 at, const Reach& reach) {
    if (!reach.taker.empty())
        return target + " was not reached: the " + gesture + " at " + Point(at) + " was taken by " +
               reach.taker;
    if (reach.hit.empty())
        return target + " was not reached: nothing takes hits at " + Point(at);
    return target + " was not reached: the " + gesture + " at " + Point(at) + " hit " + reach.hit;
}

double ParsePixels(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        std::abs(value) > kMaxPixels) {
        throw ArgumentError("'" + text + "' is not a number of pixels (at most " +
                            std::to_string(static_cast<long>(kMaxPixels)) + " either way)");
    }
    return value;
}

void Tap(Driver& driver, const Driver::Args& args) {
    Driver::ExpectArgs(args, 1);
    engine::Runtime& runtime = driver.GetRuntime();
    const SceneObject& target = FindControl(runtime, args[0]);
    Events(runtime);
    const Vec2 at = AimAt(runtime, target);
    // Judged before the press: the click may destroy the target or what covers it.
    const std::string path = target.GetPath();
    const Reach reach = Probe<engine::ClickHandler>(runtime, target, at);
    // The window's one input path: an advertisement over the app takes the press as it would a finger's.
    sdk::AdPointerRouter& router = sdk::AdPointerRouter::For(runtime);
    router.PointerDown(at);
    router.PointerUp(at);
    if (!reach.reached)
        throw std::runtime_error(Missed(path, "tap", at, reach));
    driver.Reply("tapped " + path + " at " + Point(at));
}

// Where a finger would have to land on the control: for a page or a window driven by real pointer events.
void Where(Driver& driver, const Driver::Args& args) {
    Driver::ExpectArgs(args, 1);
    engine::Runtime& runtime = driver.GetRuntime();
    const SceneObject& target = FindControl(runtime, args[0]);
    const Vec2 at = AimAt(runtime, target);
    const Vec2 screen = ScreenSize(runtime);
    driver.Reply(target.GetPath() + " at " + Point(at) + " of " + Number(screen.x) + " x " +
                 Number(screen.y));
}

void Drag(Driver& driver, const Driver::Args& args) {
    Driver::ExpectArgs(args, 3);
    const Vec2 by{static_cast<float>(ParsePixels(args[1])), static_cast<float>(ParsePixels(args[2]))};
    engine::Runtime& runtime = driver.GetRuntime();
    const SceneObject& target = FindControl(runtime, args[0]);
    Events(runtime);
    const Vec2 from = AimAt(runtime, target);
    const std::string path = target.GetPath();
    const Reach reach = Probe<engine::DragHandler>(runtime, target, from);
    sdk::AdPointerRouter& router = sdk::AdPointerRouter::For(runtime);
    router.PointerDown(from);
    bool dragged = false;
    for (int step = 1; step <= kDragSteps; ++step) {
        router.PointerMove(from + by * (static_cast<float>(step) / kDragSteps));
        // Handlers run at every step and may take the event system away with the scene.
        const engine::EventSystem* events = runtime.FindFirst<engine::EventSystem>();
        dragged = dragged || (events && events->IsDragging());
    }
    router.PointerUp(from + by);
    if (!reach.reached)
        throw std::runtime_error(Missed(path, "press", from, reach));
    driver.Reply("dragged " + path + " by " + Point(by) + " from " + Point(from) +
                 (dragged ? "" : ", no drag began"));
}

// Why a widget draws nothing, or empty when it draws something on the screen.
std::string Hidden(const engine::Graphic& graphic, const engine::Canvas* canvas) {
    if (!graphic.IsActiveAndEnabled())
        return "disabled";
    if (!canvas)
        return "no canvas";
    if (!canvas->IsActiveAndEnabled())
        return "canvas disabled";
    if (graphic.color.a == 0)
        return "clear";
    engine::UiPlacement drawn = UiGeometry::Place(graphic.GetSceneObject());
    if (const auto* label = dynamic_cast<const engine::TextLabel*>(&graphic); label && label->text.empty())
        return "no text";
    if (const auto* image = dynamic_cast<const engine::Image*>(&graphic))
        drawn.rect = image->FilledPart(drawn.rect);
    if (drawn.rect.width <= 0 || drawn.rect.height <= 0)
        return "empty";
    const auto onScreen = UiGeometry::Intersect(drawn.Bounds(), canvas->GetCanvasRect());
    if (!onScreen)
        return "off screen";
    if (!UiGeometry::Unmasked(graphic.GetSceneObject(), *onScreen))
        return "masked";
    return "";
}

bool TakesHits(const engine::Graphic& graphic, const engine::Canvas* canvas) {
    if (!graphic.raycastTarget || !graphic.IsActiveAndEnabled() || !canvas || !canvas->IsActiveAndEnabled())
        return false;
    const auto onScreen =
        UiGeometry::Intersect(UiGeometry::Place(graphic.GetSceneObject()).Bounds(), canvas->GetCanvasRect());
    return onScreen && UiGeometry::Unmasked(graphic.GetSceneObject(), *onScreen);
}

class UiDumpDetail final : public Driver::DumpDetail {
  public:
    explicit UiDumpDetail(engine::Runtime& runtime) : runtime_(runtime) {}

    void BeginDump() override {
        playedOnce_.clear();
        const engine::RecordingMediaBackend* recorder = engine::RecordingMediaBackend::Of(runtime_);
        if (recorder != recorder_) {
            recorder_ = recorder;
            seenEvents_ = 0;
        }
        if (!recorder_)
            return;
        // Events are numbered from the start of the record; the oldest may have been dropped for its limit.
        const auto& events = recorder_->Events();
        const std::size_t dropped = recorder_->EventsDropped();
        const std::size_t recorded = dropped + events.size();
        // Someone cleared the record since: all of it is new.
        if (seenEvents_ > recorded)
            seenEvents_ = 0;
        for (std::size_t i = std::max(seenEvents_, dropped); i < recorded; ++i) {
            const engine::MediaEvent& event = events[i - dropped];
            if (event.kind == engine::MediaEvent::Kind::AudioOneShot)
                playedOnce_[event.target].push_back(NameWord(event.clip));
        }
        seenEvents_ = recorded;
    }

    void AddFlags(const SceneObject& object, std::vector<std::string>& flags) override {
        const auto graphics = object.GetComponents<engine::Graphic>();
        if (!object.IsActiveInHierarchy() || graphics.empty())
            return;
        const engine::Canvas* canvas = UiGeometry::OuterCanvas(object);
        // Visible when any of its widgets draws; otherwise the first one says why not.
        bool visible = false;
        std::string hidden;
        bool hits = false;
        for (const engine::Graphic* graphic : graphics) {
            const std::string why = Hidden(*graphic, canvas);
            visible = visible || why.empty();
            if (hidden.empty())
                hidden = why;
            hits = hits || TakesHits(*graphic, canvas);
        }
        flags.push_back(visible ? "visible" : "hidden: " + hidden);
        flags.emplace_back(hits ? "takes hits" : "no hits");
        if (hits)
            AddTapProblem(object, flags);
    }

    void AddDetails(const engine::Component& component, std::vector<std::string>& details) override {
        if (!component.GetSceneObject().IsActiveInHierarchy())
            return;
        if (const auto* label = dynamic_cast<const engine::TextLabel*>(&component)) {
            details.push_back("text " + Quoted(label->text));
        } else if (const auto* image = dynamic_cast<const engine::Image*>(&component)) {
            details.push_back("sprite " + AssetWord(image->sprite));
            if (image->type == engine::ImageType::Filled) {
                details.push_back(
                    "fill " + Number(image->GetFillAmount()) +
                    (image->fillMethod == engine::FillMethod::Vertical ? " vertical" : " horizontal"));
            }
        } else if (const auto* button = dynamic_cast<const engine::Button*>(&component)) {
            if (!button->interactable)
                details.emplace_back("not interactable");
        } else if (const auto* source = dynamic_cast<const engine::AudioSource*>(&component)) {
            AddAudio(*source, details);
        } else if (const auto* player = dynamic_cast<const engine::VideoPlayer*>(&component)) {
            details.push_back("clip " + AssetWord(player->GetClip()));
            details.emplace_back(player->IsPlaying() ? "playing" : "stopped");
            if (player->IsSoundPlaying())
                details.emplace_back(player->GetSoundMute() ? "sound muted" : "sound on");
        }
    }

  private:
    // When a tap at the centre would miss the object, what covers it there.
    void AddTapProblem(const SceneObject& object, std::vector<std::string>& flags) const {
        const engine::EventSystem* events = runtime_.FindFirst<engine::EventSystem>();
        const auto centre = ScreenCentre(object);
        if (!events || !centre)
            return;
        if (!OnScreen(*centre, ScreenSize(runtime_))) {
            flags.emplace_back("centre off screen");
            return;
        }
        const Reach reach = Probe<engine::ClickHandler>(runtime_, object, *centre);
        if (!reach.taker.empty())
            flags.push_back("covered by " + reach.taker);
        else if (!reach.reached)
            flags.push_back(reach.hit.empty() ? std::string("tap hits nothing") : "covered by " + reach.hit);
    }

    void AddAudio(const engine::AudioSource& source, std::vector<std::string>& details) const {
        details.push_back("clip " + AssetWord(source.GetClip()));
        // The recorder tells the clip from the one-shots over it; a device backend only says whether the
        // source sounds at all.
        const bool clipPlaying =
            recorder_ ? !recorder_->PlayingClip(source.GetInstanceId()).empty() : source.IsPlaying();
        details.emplace_back(clipPlaying ? "playing" : "stopped");
        if (source.IsMuted())
            details.emplace_back("muted");
        const auto once = playedOnce_.find(source.GetInstanceId());
        if (once != playedOnce_.end()) {
            std::string list;
            for (const std::string& clip : once->second)
                list += (list.empty() ? "" : ", ") + clip;
            details.push_back("played once [" + list + "]");
        }
    }

    engine::Runtime& runtime_;
    const engine::RecordingMediaBackend* recorder_ = nullptr;
    std::size_t seenEvents_ = 0;
    // The one-shots of each audio source since the previous dump, by the source's identity number.
    std::unordered_map<int, std::vector<std::string>> playedOnce_;
};

}  // namespace

void UiCommands::Register(Driver& driver) {
    driver.AddCommand("tap", "tap PATH", "press and release at the centre of the control at PATH",
                      [&driver](const Driver::Args& args) { Tap(driver, args); });
    driver.AddCommand("drag", "drag PATH DX DY",
                      "press at the centre of the control at PATH, move by DX, DY screen pixels, release",
                      [&driver](const Driver::Args& args) { Drag(driver, args); });
    driver.AddCommand("where", "where PATH",
                      "print the centre of the control at PATH in screen pixels from the bottom-left",
                      [&driver](const Driver::Args& args) { Where(driver, args); });
    driver.AddDumpDetail(std::make_unique<UiDumpDetail>(driver.GetRuntime()));
    // The dump reads only what the media record gained since the previous dump, so a long headless run need
    // not keep all of it.
    if (engine::RecordingMediaBackend* recorder = engine::RecordingMediaBackend::Of(driver.GetRuntime()))
        recorder->SetEventLimit(kMediaEventLimit);
}

}  // namespace callsim
