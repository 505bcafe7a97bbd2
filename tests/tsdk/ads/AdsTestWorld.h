#pragma once
// A fresh runtime for the ads layer's tests: the static event hub emptied before and after, the IronSource
// configuration text packaged (the test key "test-key", a banner at the bottom unless told otherwise), and
// one trace that interleaves, in the order they happen, the debug log ("error: " before error lines), the ad
// network's calls ("sdk: LoadInterstitial") and whatever the test adds itself.
// Usage:
//   AdsTestWorld ads;
//   TSDK::Runner::Run();
//   ads.world.Seconds(1.5);
//   EXPECT_THAT(ads.TakeTrace(), ElementsAre(...));

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "sdk/AdNetwork.h"
#include "support/TestWorld.h"
#include "tsdk/ads/AdsServices.h"

class AdsTestWorld {
  public:
    static constexpr const char* kConf =
        R"({"AndroidKey": "test-key", "UseBanner": true, "BannerPosition": 1})";

    // Without a text, "ironsource_conf" is whatever the resources folder holds.
    explicit AdsTestWorld(std::optional<std::string> ironSourceConf = kConf) {
        TSDK::Ads::AdsServices::Clear();
        if (ironSourceConf)
            Package("ironsource_conf", std::move(*ironSourceConf));
        world.rt.GetLog().AddSink([this](engine::LogLevel level, const std::string& text) {
            trace.push_back(level == engine::LogLevel::Error ? "error: " + text : text);
        });
        Network().SetCallListener([this](const std::string& call) { trace.push_back("sdk: " + call); });
    }
    ~AdsTestWorld() { TSDK::Ads::AdsServices::Clear(); }
    AdsTestWorld(const AdsTestWorld&) = delete;
    AdsTestWorld& operator=(const AdsTestWorld&) = delete;

    // Packages `text` under `resource` for this runtime, in place of any file of that name.
    void Package(const std::string& resource, std::string text) {
        world.rt.GetResources().Add(resource, std::make_unique<engine::TextAsset>(std::move(text)));
    }
    sdk::AdNetwork& Network() { return sdk::AdNetwork::For(world.rt); }
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }
    void Note(std::string entry) { trace.push_back(std::move(entry)); }

    // Before the world: the runtime's last destroy steps still write to it.
    std::vector<std::string> trace;
    TestWorld world;
};
