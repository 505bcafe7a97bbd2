#pragma once
// Switches on the analytics SDK's data collection at start-up: on its first frame it starts the SDK's
// dependency check, and the check's continuation (run later on the main thread) enables collection, whatever
// status the check reports. Place it once in the first scene. No fields.

#include "engine/core/Component.h"

namespace TSDK {

class FirebaseInit : public engine::Component {
  protected:
    void OnFirstFrame() override;
};

}  // namespace TSDK
