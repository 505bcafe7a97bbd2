#pragma once
// The picker wheel pop-up: N segments (PickerWheelItemInfos), each an item copied from a sample, with
// separator lines, on a wheel that a spin turns and that lands on the segment under its zero direction.
// Geometry, with s = 360 / N in integer division: line i at +s*i degrees, item i centred at -(i + 0.5)*s;
// both are copies under the pop-up's first child transform. A landing at angle c (the wheel's local z
// rotation in [0, 360), truncated) picks the i with s*i <= c < s*(i + 1), else 0.
// A spin (step routine) sets the lucky wheel's status to SPINGING, turns the wheel for F frames with a
// falling speed (F = RotateTime / frame time + a random quarter to half of RotateTime; speeds F, F-1, ..., 1
// degrees per second), then on the next frame lands: status DONE (the cool-down starts), the index to the
// debug log, the item's win counter, winText, and the segment's amount onto the diamonds.
// A spin that cannot finish sets the status back to IDLE, with no prize and no cool-down, so the buttons come
// back: when the pop-up is hidden or destroyed mid-spin, and when the landing cannot be paid (items not
// generated for the current segments, a missing manager or label; then an error line says why).
// From its first frame the pop-up follows VyrLuckyWheelManager: no button while a spin runs; otherwise the
// free-spin button, labelled "Spin" or with the cool-down left, and the ad-spin button during the cool-down.
// Controls bind in the template to GenerateWheel, GenerateWheel2 and Spin
// ("VyrUIManagerV2.VyrPickerWheelPopUp.Spin"). Needs VyrLuckyWheelManager::Instance from its first frame and
// VyrGameDataManager::Instance at landing. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextLabel.h"
#include "framework/VyrView.h"
#include "playerdata/VyrPickerWheelItem.h"
#include "playerdata/VyrPickerWheelItemInfp.h"

class VyrLuckyWheelManager;

namespace VyrUIManagerV2 {

class VyrPickerWheelPopUp : public VyrView {
  public:
    // Inspector fields.
    std::vector<VyrPickerWheelItemInfp> PickerWheelItemInfos;
    // The part of the wheel that turns.
    engine::Ref<engine::Transform> PickerWheelTrans;
    // The base duration of a spin, in seconds.
    float RotateTime = 0;

    void Init() override {}
    void Show() override;
    void Hide() override;

    // Rebuilds the lines, then the items, from the current segments; copies of an earlier run are destroyed
    // at once.
    void GenerateWheel();
    void GenerateWheel2();
    // Starts a spin. It checks neither the spin status nor the cool-down (the hidden buttons do).
    void Spin();

    // The segment index for a landing angle `angle` (whole degrees) on a wheel of `count` segments.
    static int SegmentAt(int angle, int count);
    // The rotation frames of a spin for F computed in floats: truncated toward zero; 0 for a value at or
    // below 0, infinite or beyond the int range.
    static int RotationFrames(float frames);

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnFirstFrame() override;
    void OnDisable() override;

  private:
    void UpdateButtonStatus();
    void GenerateLineList();
    void GenerateItems();
    engine::Routine SpinRoutine();
    // Pays the segment under the wheel and sets `landed` as it reports DONE; NullReferenceError, before
    // anything changes, when it cannot.
    void Land(bool& landed);
    // One spin ended without landing: back to IDLE.
    void CancelSpin();
    // The first child transform, which holds the copies.
    engine::Transform& CopiesParent();
    static VyrLuckyWheelManager& Wheel();

    engine::Ref<VyrPickerWheelItem> PickerWheelItemSample;
    std::vector<engine::Ref<VyrPickerWheelItem>> PickerWheelItemList;
    engine::Ref<engine::SceneObject> LineSample;
    std::vector<engine::Ref<engine::SceneObject>> LineList;
    engine::Ref<engine::TextLabel> winText;
    engine::Ref<engine::SceneObject> buttonFreeSpin;
    engine::Ref<engine::TextLabel> freeSpinText;
    engine::Ref<engine::SceneObject> buttonAdsSpin;

    // Spin routines between their SPINGING and their landing.
    int spinsRunning_ = 0;
};

}  // namespace VyrUIManagerV2
