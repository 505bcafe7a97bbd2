#pragma once
// Owns the player's currencies as live data, each kept in the preferences store under its own name:
// DiamondLiveData (64-bit, as text, default 10), HeartLiveData (32-bit integer, default 2) and LuckyLiveData
// (64-bit, as text, default 10). Each is loaded on its first use, never at start-up.
// Usage:
//   auto& diamonds = VyrGameDataManager::Instance->DiamondLiveData;
//   diamonds.Set(diamonds.Get() + 5, true);
// The first manager created claims Instance and is kept across scene loads; a later one destroys its own
// scene object (at the end of the frame) and does nothing else. Main thread only.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/PersistentSingleton.h"
#include "playerdata/VyrLiveData.h"

class VyrGameDataManager
    : public TSDK::PersistentSingleton<VyrGameDataManager,
                                       TSDK::SingletonRules{.destroyCopiesAtOnce = false}> {
  public:
    // The live manager; absent until one has been created.
    static inline engine::Ref<VyrGameDataManager>& Instance = Claimed();

    VyrGameDataManager();

    VyrLiveData<std::int64_t> DiamondLiveData;
    VyrLiveData<int> HeartLiveData;
    VyrLiveData<std::int64_t> LuckyLiveData;

  protected:
    void OnFirstFrame() override;
};
