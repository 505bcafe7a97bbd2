#pragma once
// One cell of the daily reward: shows exactly one of three state objects from the stored counts of
// VyrDailyRewardManager, read on every refresh. With C the claimed count and O the open count:
//   received         C >= Day
//   claimable        C == Day - 1 and O >= Day
//   not yet          otherwise
// So cells become claimable one after another. The cell refreshes whenever it is enabled; subclasses fill it
// from its row in SetUp and report a claim through claimedCallback. Needs VyrDailyRewardManager::Instance
// (NullReferenceError otherwise). Main thread only.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "playerdata/DailyRewardItemData.h"

class VyrDailyItem : public engine::Component {
  public:
    // The row record, by the name the cells know it under.
    using DailyRewardItemData = ::DailyRewardItemData;
    using ClaimedCallback = std::function<void(VyrDailyItem&)>;

    // Inspector fields; Day is also copied in by SetUp.
    int Day = 0;
    engine::Ref<engine::SceneObject> inActiveDaily;
    engine::Ref<engine::SceneObject> activeDaily;
    engine::Ref<engine::SceneObject> receviedDaily;
    // Called by a subclass when the player claims the cell; may be empty.
    ClaimedCallback claimedCallback;

    // Shows the state object of the current counts and hides the other two. NullReferenceError, before any
    // of them changes, when one of them is missing.
    virtual void UpdateUI();
    // Fills the cell from its row; nothing in the base.
    virtual void SetUp(const DailyRewardItemData& data, ClaimedCallback callback);

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnEnable() override { UpdateUI(); }

  private:
    int OpenGameCount() const;
    int ClaimedDay() const;
};
