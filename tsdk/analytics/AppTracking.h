#pragma once
// The place of the app-tracking permission request. Its first-frame step does nothing in this build. No
// fields.

#include "engine/core/Component.h"

namespace TSDK {

class AppTracking : public engine::Component {
  protected:
    void OnFirstFrame() override {}
};

}  // namespace TSDK
