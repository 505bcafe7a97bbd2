#pragma once
// The static event hub between the adapter and the ads manager, and the placement names of the ads layer.
// Each slot holds at most one callback: storing one replaces what was there, and raising an empty slot does
// nothing. The adapter raises the slots as the network reports; the ads manager fills nine of them on its
// first frame. Nothing empties them in the app (Clear is for tests). Main thread only.
// Usage:
//   AdsServices::OnInterstitialAdCloseEvent = [] { ... };
//   AdsServices::Raise(AdsServices::OnInterstitialAdCloseEvent);

#include <functional>
#include <string_view>

namespace TSDK::Ads {

class AdsServices {
  public:
    using Event = std::function<void()>;
    using AvailabilityEvent = std::function<void(bool available)>;

    static inline Event OnInterstitialAdOpenEvent;
    static inline Event OnInterstitialAdCloseEvent;
    static inline Event OnInterstitialAdReadyEvent;
    // An interstitial that was asked to show could not be: its request gets no close, so the manager answers
    // it through this slot instead.
    static inline Event OnInterstitialAdShowFailedEvent;
    static inline Event OnRewardedAdOpenEvent;
    static inline Event OnRewardedAdCloseEvent;
    static inline Event OnRewardedAdReadyEvent;
    static inline Event OnRewardedAdLoadFailedEvent;
    static inline Event OnRewardedAdRewardedEvent;
    static inline AvailabilityEvent OnRewardedAdAvailabilityChangedEvent;

    static constexpr std::string_view AdWhereHome = "home";
    static constexpr std::string_view AdWhereMenu = "menu";
    static constexpr std::string_view AdWhereShop = "shop";
    static constexpr std::string_view AdWhereGacha = "gacha";
    static constexpr std::string_view AdWhereGift = "gift";
    static constexpr std::string_view AdWhereDailyReward = "daily_reward";
    static constexpr std::string_view AdWhereLuckyWheel = "lucky_wheel";
    static constexpr std::string_view AdWhereInGame = "in_game";
    static constexpr std::string_view AdWhereEndGame = "end_game";
    static constexpr std::string_view AdWhereRevive = "revive";

    // Calls what the slot holds, if anything. The callback is copied first: it may replace its own slot.
    static void Raise(const Event& slot) {
        if (const Event callback = slot)
            callback();
    }
    static void Raise(const AvailabilityEvent& slot, bool available) {
        if (const AvailabilityEvent callback = slot)
            callback(available);
    }
    // Empties every slot.
    static void Clear();
};

}  // namespace TSDK::Ads
