/*
 * Builds one reward cell per data row and turns a cell's click into a diamond credit and a higher
 * claimed count. Init hands each cell a callback that leads back to Claim with that cell's row;
 * Claim updates both managers and then refreshes the cells through UpdateUI. The cells are shared
 * state in DailyItems, which Init fills and UpdateUI walks, so a refresh before Init simply finds
 * no cells.
 */
#include "playerdata/VyrDailyRewardPopUp.h"

#include <limits>

#include "engine/core/Error.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "playerdata/VyrDailyRewardManager.h"
#include "playerdata/VyrGameDataManager.h"

namespace VyrUIManagerV2 {

using engine::Ref;

void VyrDailyRewardPopUp::Init() {
    if (!DailyRewardDataSystem)
        throw engine::NullReferenceError("the daily reward pop-up '" + GetName() + "' has no reward rows");
    if (!templateCell || !templateCell->GetComponent<VyrDailyItem>()) {
        throw engine::NullReferenceError("the daily reward pop-up '" + GetName() +
                                         "' has no template cell with a VyrDailyItem");
    }
    engine::Runtime& rt = engine::Runtime::Current();
    // The cells' callbacks capture this reference and test it before use, so a click does nothing
    // once it reads as empty.
    const Ref<VyrDailyRewardPopUp> self(this);
    // By index, and the row copied into its callback: a cell's creation steps run inside the loop.
    for (std::size_t i = 0; i < DailyRewardDataSystem->DailyRewardsDatas.size(); ++i) {
        const DailyRewardItemData row = DailyRewardDataSystem->DailyRewardsDatas[i];
        engine::SceneObject& copy = rt.Clone(*templateCell, templateCell->GetTransform().GetParent());
        const Ref<VyrDailyItem> cell(copy.GetComponent<VyrDailyItem>());
        DailyItems.push_back(cell);
        cell->SetUp(row, [self, row](VyrDailyItem&) {
            if (self)
                self->Claim(row);
        });
        // Activated only after SetUp, so a copy of a hidden template does not appear before its
        // row has been applied.
        copy.SetActive(true);
    }
}

void VyrDailyRewardPopUp::Claim(const DailyRewardItemData& row) {
    if (!VyrGameDataManager::Instance || !VyrDailyRewardManager::Instance) {
        throw engine::NullReferenceError(
            "a daily reward claim needs a VyrGameDataManager and a VyrDailyRewardManager in the scene");
    }
    auto& diamonds = VyrGameDataManager::Instance->DiamondLiveData;
    VyrDailyRewardManager& manager = *VyrDailyRewardManager::Instance;
    std::int64_t total = 0;
    // Only a corrupt stored count gets near the limit; it then stays there instead of wrapping round.
    if (__builtin_add_overflow(diamonds.Get(), static_cast<std::int64_t>(row.Amount), &total)) {
        // A sum can overflow only when both operands have the same sign, so the sign of the amount
        // alone tells which limit was passed.
        total = row.Amount > 0 ? std::numeric_limits<std::int64_t>::max()
                               : std::numeric_limits<std::int64_t>::min();
    }
    // Set stores the total before Notify tells the listeners. With the default balance of 10 and
    // an amount of 5, both see 15.
    diamonds.Set(total);
    diamonds.Notify();
    // With nothing stored this reads -1, so the first claim saves 0.
    const int claimed = manager.OpenGameCountDailyClaimed();
    manager.SaveDayOpenGameCountDailyClaimed(claimed == std::numeric_limits<int>::max() ? claimed
                                                                                        : claimed + 1);
    // Last, so that a cell refreshing itself can already read the new balance and claimed count.
    UpdateUI();
}

void VyrDailyRewardPopUp::UpdateUI() {
    // A copy: a cell's refresh may not reshape the list under the loop.
    const std::vector<Ref<VyrDailyItem>> cells = DailyItems;
    for (const Ref<VyrDailyItem>& cell : cells) {
        if (cell)
            cell->UpdateUI();
    }
}

void VyrDailyRewardPopUp::Show() {
    // Refreshing before the view is shown keeps a reused pop-up from appearing with the cell
    // states of its previous showing.
    UpdateUI();
    VyrView::Show();
}

void VyrDailyRewardPopUp::Hide() {
    VyrView::Hide();
}

void VyrDailyRewardPopUp::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("DailyRewardDataSystem", DailyRewardDataSystem);
    v.Field("templateCell", templateCell);
}

void VyrDailyRewardPopUp::OnCreate() {
    Show();
}

}  // namespace VyrUIManagerV2
