#pragma once
// The ad test panel's handlers, one per button: each first sets the label, then asks the ads manager
// (PersistentSingleton<AdsManager>::Instance()); the interstitial and rewarded requests set the label again
// from their success or failure callback:
//   ShowBanner  "Show Banner"                 ShowInter   "Begin Inter", then "Success Inter" / "Failed
//   Inter" HideBanner  "Hide Banner"                 ShowReward  "Begin Reward", then "Success Reward" /
//   "Failed Reward"
// The test scene that lays out the buttons and binds them to these handlers is not part of the program.
// Until the UI layer's text label is here, `text` holds the label's text itself; with it, `text` becomes the
// label (a reference field of the panel) and SetLabel writes the label's text.

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace TSDK::Example {

class AdTesting : public engine::Component {
  public:
    std::string text;

    void ShowBanner();
    void HideBanner();
    void ShowInter();
    void ShowReward();

  private:
    void SetLabel(std::string_view value);
};

}  // namespace TSDK::Example
