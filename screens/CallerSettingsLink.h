#pragma once
// A button that opens the caller settings (JOVCallerSettingsView) from the screen it sits on, with no
// advertisement: the screen it is part of shows the settings, then hides. Put it on the button's object; the
// screen's own bindings are left as they are. Main thread only.
// Usage (template): {"type": "CallerSettingsLink"} beside an "engine.Button"

#include "engine/core/Component.h"

class CallerSettingsLink : public engine::Component {
  protected:
    void OnCreate() override;

  private:
    void Open();
};
