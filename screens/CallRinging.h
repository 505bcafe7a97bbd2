#pragma once
// The incoming state of a call screen, as a phone rings: while its object is active the ringer sounds and
// `ringingLabel` shows; after `timeout` seconds of game time unanswered the ringer stops, `ringingLabel`
// hides and `missedLabel` shows ("Missed call"). The accept and decline buttons stay: nothing navigates on
// its own. Put it on the part of a call screen that shows only while the call is incoming, so each showing
// rings afresh. Main thread only.
// Usage (template):
//   {"type": "CallRinging", "fields": {"ringer": "Ringer", "ringingLabel": "Incoming/Kind",
//                                      "missedLabel": "Incoming/Missed", "timeout": 30}}

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/TextLabel.h"

class CallRinging : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> ringer;
    engine::Ref<engine::TextLabel> ringingLabel;
    engine::Ref<engine::TextLabel> missedLabel;
    // Seconds of ringing before the call counts as missed.
    float timeout = 30;

    bool IsMissed() const { return missed_; }

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("ringer", ringer);
        v.Field("ringingLabel", ringingLabel);
        v.Field("missedLabel", missedLabel);
        v.Field("timeout", timeout);
    }

  protected:
    void OnEnable() override;
    void OnFrame() override;

  private:
    void ShowLabels();

    double elapsed_ = 0;
    bool missed_ = false;
};
