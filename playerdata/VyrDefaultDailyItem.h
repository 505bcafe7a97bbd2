#pragma once
// The usual daily reward cell: every title label reads "DAY <n>", every item label the reward's name and
// every icon the reward's sprite. Its claim button is bound in the template to ClaimedButtonClick
// ("VyrDefaultDailyItem.ClaimedButtonClick"). SetUp does not refresh the cell's state. Main thread only.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "playerdata/VyrDailyItem.h"

class VyrDefaultDailyItem : public VyrDailyItem {
  public:
    // Inspector fields; empty entries are skipped.
    std::vector<engine::Ref<engine::TextLabel>> titleTexts;
    std::vector<engine::Ref<engine::TextLabel>> itemTexts;
    std::vector<engine::Ref<engine::Image>> icons;

    void SetUp(const DailyRewardItemData& data, ClaimedCallback callback) override;
    // Reports the claim through claimedCallback, if one is set.
    void ClaimedButtonClick();

    void Reflect(engine::FieldVisitor& v) override;
};
