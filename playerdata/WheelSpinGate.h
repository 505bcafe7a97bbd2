#pragma once
// What the picker wheel's two spin buttons do (the pop-up's own Spin checks nothing): the free spin spins
// only when the wheel is free (no spin running, no cool-down left); during the cool-down the ad spin asks the
// ads manager for a rewarded video (placement "lucky_wheel") and spins only once it has been watched to its
// reward. A request still open ignores further presses; a reward that comes after the pop-up has gone, or
// once a spin is running, spins nothing. Put it on the pop-up's root object; the buttons bind to
// "WheelSpinGate.FreeSpin" and "WheelSpinGate.AdSpin". Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "playerdata/VyrPickerWheelPopUp.h"

class WheelSpinGate : public engine::Component {
  public:
    engine::Ref<VyrUIManagerV2::VyrPickerWheelPopUp> popUp;

    void FreeSpin();
    void AdSpin();
    bool IsAdPending() const { return adPending_; }

    void Reflect(engine::FieldVisitor& v) override { v.Field("popUp", popUp); }

  private:
    // No spin running; with `coolingDown`, a cool-down left, else none.
    static bool WheelIs(bool coolingDown);

    bool adPending_ = false;
};
