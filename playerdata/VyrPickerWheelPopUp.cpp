/*
 * Builds the wheel from its segment rows, turns it over many frames and pays the segment it stops
 * on. The buttons and the cool-down label follow the shared wheel manager: a spin only sets the
 * status there, and the listeners bound on the first frame redraw them. Landing pays through the
 * generated item copies, so these have to match the rows before a spin starts. SpinRoutine, Land,
 * CancelSpin and OnDisable share spinsRunning_, which tells whether a stopped pop-up still owes
 * the manager a return to IDLE.
 */
#include "playerdata/VyrPickerWheelPopUp.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/Lifecycle.h"
#include "engine/runtime/Runtime.h"
#include "playerdata/VyrGameDataManager.h"
#include "playerdata/VyrLuckyWheelManager.h"
#include "util/VyrDate.h"

namespace VyrUIManagerV2 {

using engine::Ref;
using SpinStatus = VyrLuckyWheelManager::SpinStatus;

namespace {

// The shortest text that reads back as `value` ("22.5", "30").
std::string FloatText(float value) {
    // The shortest form of any float fits in 32 characters, so the conversion cannot run out of
    // room and its error code is not looked at.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Whole degrees, so a count that does not divide 360 leaves a remainder: 7 segments give 51, which
// covers 357 degrees, and SegmentAt gives the last 3 to segment 0. The guard keeps an empty wheel
// from dividing by zero.
int SegmentAngle(int count) {
    return count > 0 ? 360 / count : 0;
}

}  // namespace

void VyrPickerWheelPopUp::Show() {
    VyrView::Show();
}

void VyrPickerWheelPopUp::Hide() {
    VyrView::Hide();
}

VyrLuckyWheelManager& VyrPickerWheelPopUp::Wheel() {
    if (!VyrLuckyWheelManager::Instance)
        throw engine::NullReferenceError("the picker wheel needs a VyrLuckyWheelManager in the scene");
    return *VyrLuckyWheelManager::Instance;
}

engine::Transform& VyrPickerWheelPopUp::CopiesParent() {
    if (GetTransform().ChildCount() == 0) {
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() +
                                         "' has no child to hold its lines and items");
    }
    return *GetTransform().GetChild(0);
}

void VyrPickerWheelPopUp::GenerateWheel() {
    GenerateLineList();
    GenerateItems();
}

void VyrPickerWheelPopUp::GenerateWheel2() {
    GenerateLineList();
    GenerateItems();
}

void VyrPickerWheelPopUp::GenerateLineList() {
    if (!LineSample)
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() + "' has no LineSample");
    engine::Transform& parent = CopiesParent();
    engine::Runtime& rt = engine::Runtime::Current();
    // The sample is switched on only while it is being copied, and hidden again at the end so that
    // it does not show beside its copies.
    LineSample->SetActive(true);
    for (const Ref<engine::SceneObject>& line : LineList) {
        // The sample itself is never one of its own copies to throw away.
        if (line && line != LineSample)
            rt.DestroyNow(*line);
    }
    LineList = {};
    const int count = static_cast<int>(PickerWheelItemInfos.size());
    const int s = SegmentAngle(count);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& copy = rt.Clone(*LineSample, &parent);
        // With 8 segments s is 45, and the lines stand at 0, 45, 90 and so on up to 315 degrees.
        copy.GetTransform().SetLocalEulerAngles({0, 0, static_cast<float>(s * i)});
        LineList.emplace_back(&copy);
    }
    LineSample->SetActive(false);
}

void VyrPickerWheelPopUp::GenerateItems() {
    if (!PickerWheelItemSample) {
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() +
                                         "' has no PickerWheelItemSample");
    }
    engine::Transform& parent = CopiesParent();
    engine::Runtime& rt = engine::Runtime::Current();
    engine::SceneObject& sample = PickerWheelItemSample->GetSceneObject();
    sample.SetActive(true);
    for (const Ref<VyrPickerWheelItem>& item : PickerWheelItemList) {
        if (item && item != PickerWheelItemSample)
            rt.DestroyNow(item->GetSceneObject());
    }
    PickerWheelItemList = {};
    const int count = static_cast<int>(PickerWheelItemInfos.size());
    const float s = static_cast<float>(SegmentAngle(count));
    for (int i = 0; i < count; ++i) {
        const Ref<VyrPickerWheelItem> item(rt.Clone(sample, &parent).GetComponent<VyrPickerWheelItem>());
        // Halfway between two lines: with 8 segments item 0 has its centre at 22.5 and item 1 at
        // 67.5. The angle is negated below because turning the wheel by +22.5 brings the item at
        // -22.5 to the zero direction, and 22 is an angle SegmentAt gives to segment 0.
        const float centre = (static_cast<float>(i) + 0.5f) * s;
        item->GetTransform().SetLocalEulerAngles({0, 0, -centre});
        rt.GetLog().Info("Item " + std::to_string(i) + " -- " + FloatText(centre));
        const VyrPickerWheelItemInfp& info = PickerWheelItemInfos[static_cast<std::size_t>(i)];
        item->SetItem(info.NameItem, info.Icon, info.Amount);
        PickerWheelItemList.push_back(item);
    }
    sample.SetActive(false);
}

void VyrPickerWheelPopUp::UpdateButtonStatus() {
    VyrLuckyWheelManager& wheel = Wheel();
    if (!buttonFreeSpin || !buttonAdsSpin) {
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() +
                                         "' lacks buttonFreeSpin or buttonAdsSpin");
    }
    const SpinStatus status = wheel.SpiningStatus.Get();
    if (status == SpinStatus::IDLE || status == SpinStatus::DONE) {
        buttonFreeSpin->SetActive(true);
        // With 120 seconds left both buttons show, the free one carrying the time; at 0 only the
        // free one stays.
        buttonAdsSpin->SetActive(wheel.countDown.Get() > 0);
    } else {
        buttonFreeSpin->SetActive(false);
        buttonAdsSpin->SetActive(false);
    }
}

void VyrPickerWheelPopUp::OnFirstFrame() {
    VyrLuckyWheelManager& wheel = Wheel();
    // The destroy handler holds a Ref and tests it, since the manager may be gone before the
    // pop-up is.
    const Ref<VyrLuckyWheelManager> manager(&wheel);
    // Both callbacks are kept as named objects because the same ones have to be handed to
    // UnBinding later.
    const VyrLiveData<SpinStatus>::Callback status([this](SpinStatus) { UpdateButtonStatus(); });
    const VyrLiveData<std::int64_t>::Callback countDown([this](std::int64_t left) {
        UpdateButtonStatus();
        if (!freeSpinText)
            throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() +
                                             "' has no freeSpinText");
        freeSpinText->text = left >= 1 ? VyrDate::GetDayHouseMinSecondString(left) : "Spin";
    });
    // The removal goes in first: Binding keeps a listener even when its first call fails.
    destroyEvent = [manager, earlier = std::move(destroyEvent), status, countDown] {
        // The handler that was set before this one is kept and still runs, ahead of the removal.
        if (earlier)
            earlier();
        if (manager) {
            manager->SpiningStatus.UnBinding(status);
            manager->countDown.UnBinding(countDown);
        }
    };
    wheel.SpiningStatus.Binding(status);
    // Binding makes a first call to the listener, so the buttons and the label are right without
    // waiting for a change.
    wheel.countDown.Binding(countDown);
}

void VyrPickerWheelPopUp::Spin() {
    StartRoutine(SpinRoutine());
}

// The tests are written as negations so that NaN gives 0 too, as when RotateTime and the frame
// time are both 0: an ordered comparison with NaN is false. 2147483648 is the first float past the
// int range. A value of 150.8 gives 150.
int VyrPickerWheelPopUp::RotationFrames(float frames) {
    // A cast of a float outside the int range is undefined; such a spin (a frame time of 0 among them) does
    // not turn at all.
    if (!(frames > 0.0f) || !(frames < 2147483648.0f))
        return 0;
    return static_cast<int>(frames);
}

// The lower bound belongs to the segment and the upper one to the next: with 8 segments, 44 gives
// 0, 45 gives 1 and 359 gives 7.
int VyrPickerWheelPopUp::SegmentAt(int angle, int count) {
    const int s = SegmentAngle(count);
    for (int i = 0; i < count; ++i) {
        if (s * i <= angle && angle < s * (i + 1))
            return i;
    }
    // An empty wheel ends here as well, so a caller cannot take 0 as proof that a segment exists.
    return 0;
}

engine::Routine VyrPickerWheelPopUp::SpinRoutine() {
    // This check and the manager lookup come before the count and the status change, so a throw
    // from either leaves nothing to undo.
    if (!PickerWheelTrans)
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() +
                                         "' has no PickerWheelTrans");
    VyrLuckyWheelManager& wheel = Wheel();
    // A count rather than a flag, because Spin does not refuse a second routine while one is
    // running.
    ++spinsRunning_;
    bool landed = false;
    try {
        wheel.SpiningStatus.Set(SpinStatus::SPINGING, true);
        engine::Runtime& rt = engine::Runtime::Current();
        // The number of frames is fixed from the length of this one frame. With RotateTime 4 and a
        // frame of 0.02 seconds it is 200 plus a random 1 to 2, so 201 or 202 frames.
        const float frameTime = static_cast<float>(rt.GetTime().DeltaTime());
        const float extra = rt.GetRandom().Range(0.25f * RotateTime, 0.5f * RotateTime);
        const int frames = RotationFrames(RotateTime / frameTime + extra);
        // The frame count is also the starting speed, which is why the speed reaches 1 on the last
        // frame. At 0.02 seconds a frame, 201 frames turn the wheel by (201 + 200 + ... + 1) *
        // 0.02 = 406.02 degrees, a little over one full turn.
        float speed = static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            engine::Vec3 angles = PickerWheelTrans->GetLocalEulerAngles();
            angles.z += speed * static_cast<float>(rt.GetTime().DeltaTime());
            PickerWheelTrans->SetLocalEulerAngles(angles);
            speed -= 1;
            co_await engine::NextFrame{};
        }
        Land(landed);
    } catch (...) {
        // Once landed is set, Land has already counted the spin out; a later failure must not
        // count it out twice or replace DONE with IDLE.
        if (!landed)
            CancelSpin();
        throw;
    }
}

void VyrPickerWheelPopUp::Land(bool& landed) {
    const int count = static_cast<int>(PickerWheelItemInfos.size());
    // Truncation keeps a fraction inside its segment: with 8 segments, 44.9 becomes 44 and still
    // belongs to segment 0.
    const int angle = static_cast<int>(PickerWheelTrans->GetLocalEulerAngles().z);
    const int index = SegmentAt(angle, count);
    const std::size_t at = static_cast<std::size_t>(index);
    // The count is tested because SegmentAt answers 0 for an empty wheel too; the size test
    // catches rows added since the items were generated.
    if (count == 0 || at >= PickerWheelItemList.size() || !PickerWheelItemList[at]) {
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() +
                                         "' has no item for segment " + std::to_string(index) + " of " +
                                         std::to_string(count) + " (GenerateWheel makes them)");
    }
    if (!winText)
        throw engine::NullReferenceError("the picker wheel pop-up '" + GetName() + "' has no winText");
    if (!VyrGameDataManager::Instance)
        throw engine::NullReferenceError("the picker wheel needs a VyrGameDataManager in the scene");
    VyrLuckyWheelManager& wheel = Wheel();
    // Taken before the listeners run: they may change the segments.
    const VyrPickerWheelItemInfp segment = PickerWheelItemInfos[at];
    const Ref<VyrPickerWheelItem> item = PickerWheelItemList[at];
    const Ref<VyrGameDataManager> data = VyrGameDataManager::Instance;

    // Counted out before DONE is reported: a failure from here on is no cut-off.
    landed = true;
    --spinsRunning_;
    // A listener may hide the pop-up here; with this spin already counted out, OnDisable does not
    // turn its DONE back into IDLE.
    wheel.SpiningStatus.Set(SpinStatus::DONE, true);
    engine::Runtime::Current().GetLog().Info(std::to_string(index));
    // Tested again, like the label and the data manager below, because a DONE listener may have
    // destroyed it since the checks above.
    if (item)
        item->GetReward();
    if (winText)
        winText->text = segment.NameItem;
    if (data) {
        auto& diamonds = data->DiamondLiveData;
        std::int64_t total = 0;
        // Only a corrupt stored count gets near the limit; it then stays there instead of wrapping round.
        if (__builtin_add_overflow(diamonds.Get(), static_cast<std::int64_t>(segment.Amount), &total)) {
            // The sign of the amount tells which end of the range was passed.
            total = segment.Amount > 0 ? std::numeric_limits<std::int64_t>::max()
                                       : std::numeric_limits<std::int64_t>::min();
        }
        diamonds.Set(total, true);
    }
}

// The count may already be 0 if OnDisable ran first, hence the guard against going below it.
void VyrPickerWheelPopUp::CancelSpin() {
    if (spinsRunning_ > 0)
        --spinsRunning_;
    // Instance is tested instead of calling Wheel(), whose throw would replace the error that
    // SpinRoutine is about to pass on.
    if (VyrLuckyWheelManager::Instance)
        VyrLuckyWheelManager::Instance->SpiningStatus.Set(SpinStatus::IDLE, true);
}

void VyrPickerWheelPopUp::OnDisable() {
    // Only deactivation and destruction stop the spin routines; a disabled component's spin still lands.
    const bool stopped = !GetSceneObject().IsActiveInHierarchy() || engine::Lifecycle::IsDestroyed(*this);
    if (!stopped || spinsRunning_ == 0)
        return;
    // The stopped routines will not resume to count themselves out, so the count is cleared for
    // all of them at once.
    spinsRunning_ = 0;
    if (VyrLuckyWheelManager::Instance)
        VyrLuckyWheelManager::Instance->SpiningStatus.Set(SpinStatus::IDLE, true);
}

// The two lists of copies are fields as well, so copies prepared in a template are destroyed by
// the next generation instead of staying under the new ones.
void VyrPickerWheelPopUp::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("PickerWheelItemInfos", PickerWheelItemInfos);
    v.Field("PickerWheelItemSample", PickerWheelItemSample);
    v.Field("PickerWheelItemList", PickerWheelItemList);
    v.Field("LineSample", LineSample);
    v.Field("LineList", LineList);
    v.Field("PickerWheelTrans", PickerWheelTrans);
    v.Field("RotateTime", RotateTime);
    v.Field("winText", winText);
    v.Field("buttonFreeSpin", buttonFreeSpin);
    v.Field("freeSpinText", freeSpinText);
    v.Field("buttonAdsSpin", buttonAdsSpin);
}

}  // namespace VyrUIManagerV2
