/*
 * Answers each operation defined here with one fixed line in the log and keeps no state, so the
 * calls may come in any order. The runtime is looked up for each line rather than held.
 */
#include "tsdk/ads/DummyAds.h"

#include <string_view>

#include "engine/runtime/Runtime.h"

namespace TSDK::Ads {

namespace {
void Write(std::string_view line) {
    engine::Runtime::Current().GetLog().Info(line);
}
}  // namespace

void DummyAds::Init() {
    Write("[Dummy] Init");
}

void DummyAds::InitBanner() {
    Write("[Dummy] Init Banner");
}

void DummyAds::ShowBanner() {
    Write("[Dummy] Show Banner");
}

void DummyAds::HideBanner() {
    Write("[Dummy] Hide Banner");
}

void DummyAds::InitInterstitial() {
    Write("[Dummy] Init Interstitial");
}

void DummyAds::LoadInterstitial() {
    Write("[Dummy] Load Interstitial");
}

void DummyAds::ShowInterstitial() {
    Write("[Dummy] Show Interstitial");
}

void DummyAds::InitRewardedVideo() {
    Write("[Dummy] Init Rewarded Video");
}

void DummyAds::LoadRewardedVideo() {
    Write("[Dummy] Load Rewarded Video");
}

void DummyAds::ShowRewardedVideo() {
    Write("[Dummy] Show Rewarded Video");
}

// The flag is ignored, so a pause and a resume leave the same line.
void DummyAds::OnPause(bool) {
    Write("[Dummy] OnPause");
}

void DummyAds::OnShutdown() {
    Write("[Dummy] OnDestroy");
}

}  // namespace TSDK::Ads
