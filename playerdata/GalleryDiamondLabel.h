#pragma once
// A helper of the Gallery scene: keeps a text label showing the player's diamonds
// (VyrGameDataManager::DiamondLiveData) in compact form (VyrNumber::FomatCoin: 1200 -> "1.2K").
// It binds on its first frame, when every manager of the scene has claimed its Instance, and unbinds in its
// destroy step. `label` defaults to the label on its own scene object. Main thread only.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "framework/VyrMono.h"

class GalleryDiamondLabel : public VyrMono {
  public:
    // Inspector field.
    engine::Ref<engine::TextLabel> label;

    void Reflect(engine::FieldVisitor& v) override { v.Field("label", label); }

  protected:
    void OnFirstFrame() override;
};
