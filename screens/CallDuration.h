#pragma once
// The running length of a call on a text label, as a phone shows it: "00:00" when its object becomes active
// (the call starts), then minutes and seconds ("01:05"; hours first past an hour, "1:02:03"), counted in game
// time. Put it in the part of a call screen that shows only while in a call, so it starts again with each
// call. Main thread only.
// Usage (template):
//   {"type": "CallDuration", "fields": {"label": "InCall/Duration"}}   // a text label in the same tree

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

class CallDuration : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> label;

    // "mm:ss", or "h:mm:ss" from an hour on; negative times count as 0.
    static std::string Format(double seconds);
    double Elapsed() const { return elapsed_; }

    void Reflect(engine::FieldVisitor& v) override { v.Field("label", label); }

  protected:
    void OnEnable() override;
    void OnFrame() override;

  private:
    void Show();

    double elapsed_ = 0;
};
