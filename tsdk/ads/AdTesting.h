#pragma once
// The ad test panel's handlers, one per button: each first sets the label, then asks the ads manager
// (PersistentSingleton<AdsManager>::Instance()); the interstitial and rewarded requests set the label again
// from their success or failure callback:
//   ShowBanner  "Show Banner"                 ShowInter   "Begin Inter", then "Success Inter" / "Failed
//   Inter" HideBanner  "Hide Banner"                 ShowReward  "Begin Reward", then "Success Reward" /
//   "Failed Reward"
// The panel's buttons reach the handlers through event-list data: RegisterOperations adds the operations
// "AdTesting.ShowBanner", "AdTesting.HideBanner", "AdTesting.ShowInter" and "AdTesting.ShowReward", which
// call that handler of the target scene object's AdTesting, e.g.
//   "onClick": {"calls": [{"target": "Canvas/Panel", "operation": "AdTesting.ShowInter"}]}
// (the test scene Scenes/AdTest lays the panel out). Without a label, a handler fails with
// NullReferenceError before it asks for anything. Main thread only.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace TSDK::Example {

class AdTesting : public engine::Component {
  public:
    // Inspector field: the label that shows the panel's last step.
    engine::Ref<engine::TextLabel> text;

    void ShowBanner();
    void HideBanner();
    void ShowInter();
    void ShowReward();

    // Adds the four event operations (process-wide); registered with the types.
    static void RegisterOperations();

    void Reflect(engine::FieldVisitor& v) override { v.Field("text", text); }

  private:
    void SetLabel(std::string_view value);
};

}  // namespace TSDK::Example
