#pragma once
// The daily reward pop-up: one cell per row of its data asset, copied from a template cell, and the claim.
// Init (once per pop-up, when the view stack first pushes it) copies `templateCell` under the template
// cell's own parent for each row, in row order, sets the copy up from the row and shows it; the template
// cell itself is left as it is (keep it hidden in the template). A claim credits the row's amount to
// VyrGameDataManager's diamonds, counts one more claimed reward in VyrDailyRewardManager and refreshes every
// cell; it checks neither the cell's state nor its day, so the template offers the claim button only in the
// claimable state object. Show refreshes every cell, then shows the view; a pooled pop-up keeps its cells.
// The pop-up shows itself in its creation step. Main thread only.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/VyrView.h"
#include "playerdata/DailyRewardItemData.h"
#include "playerdata/VyrDailyItem.h"
#include "playerdata/VyrDailyRewardDataSystem.h"

namespace VyrUIManagerV2 {

class VyrDailyRewardPopUp : public VyrView {
  public:
    // The cells Init built, in row order (not an inspector field).
    std::vector<engine::Ref<VyrDailyItem>> DailyItems;
    // Inspector fields.
    engine::Ref<VyrDailyRewardDataSystem> DailyRewardDataSystem;
    engine::Ref<engine::SceneObject> templateCell;

    // Builds the cells (without clearing DailyItems). NullReferenceError, before any cell is made, when the
    // data asset or the template cell is missing or the template cell carries no VyrDailyItem.
    void Init() override;
    // Refreshes every live cell, in list order.
    void UpdateUI();
    void Show() override;
    void Hide() override;

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnCreate() override;

  private:
    // Both managers are checked before anything changes, so a claim never credits without being counted.
    void Claim(const DailyRewardItemData& row);
};

}  // namespace VyrUIManagerV2
