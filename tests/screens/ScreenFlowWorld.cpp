/*
 * Brings the app up for a test and drives it by running frames. The constructor resets the static
 * state, sets up the simulated ad network, runs the start-up hooks, loads the scene and looks up
 * the four objects that the other methods work through. Start() must come before a test presses
 * anything on the home screen, and CloseAd() needs an advertisement to be showing. Where the app
 * is not in the expected state, these steps throw, which ends the test at that point.
 */
#include "ScreenFlowWorld.h"

#include <stdexcept>

#include "engine/assets/Template.h"
#include "screens/JOVHomeView.h"
#include "screens/JVONextView.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/InstallStartupHooks.h"

ScreenFlowWorld::ScreenFlowWorld(bool adsFill) {
    // The event hub and the page counter are static and would otherwise carry over from the test
    // before.
    TSDK::Ads::AdsServices::Clear();
    JVONextView::nextView = 0;
    sdk::AdNetworkSettings& ads = Network().Settings();
    ads.fillInterstitial = adsFill;
    ads.fillRewarded = adsFill;
    TSDK::Ads::InstallStartupHooks(world.rt);
    world.rt.RunStartupHooks();
    world.rt.LoadScene("Main");
    window = engine::Ref<VyrWindow>(world.rt.FindFirst<VyrWindow>());
    entry = engine::Ref<VyrInitView>(world.rt.FindFirst<VyrInitView>());
    pool = engine::Ref<VyrPoolingGameManager>(world.rt.FindFirst<VyrPoolingGameManager>());
    video = engine::Ref<JVOVideoPlayer>(world.rt.FindFirst<JVOVideoPlayer>());
    if (!window || !entry || !pool || !video)
        throw std::runtime_error("the main scene lacks its window, entry object, pool or video player");
}

ScreenFlowWorld::~ScreenFlowWorld() {
    TSDK::Ads::AdsServices::Clear();
}

void ScreenFlowWorld::Start() {
    // The screen is checked before each frame, so no frame runs once home is on top; 600 frames is
    // the limit if it never comes.
    for (int frame = 0; frame < 600 && !dynamic_cast<JOVHomeView*>(Top().Get()); ++frame)
        world.Frames(1);
    if (!dynamic_cast<JOVHomeView*>(Top().Get()))
        throw std::runtime_error("the home screen did not come; the top screen is " + TopName());
    WaitForAds();
}

void ScreenFlowWorld::CloseAd() {
    if (!Network().Close())
        throw std::runtime_error("no advertisement is showing");
    // The close event comes with the next frame; the manager's answer with the frame after.
    world.Frames(2);
    WaitForAds();
}

void ScreenFlowWorld::WaitForAds() {
    // The extra 0.1 seconds carries the clock past the end of the load.
    world.Seconds(Network().Settings().loadSeconds + 0.1);
}

std::string ScreenFlowWorld::TopName() {
    const engine::Ref<VyrView> top = Top();
    return top ? world.rt.Types().NameOf(*top) : "nothing";
}

std::size_t ScreenFlowWorld::FreeInPool(std::string_view screen) {
    const auto* tpl =
        world.rt.GetResources().Load<engine::Template>(entry->ViewInfoSystem->GetStringAddress(screen));
    if (!tpl)
        throw std::runtime_error("no template for " + std::string(screen));
    // The pool's categories are keyed by the template's instance id as decimal text. A screen that
    // has no category yet counts as 0.
    const auto it = pool->CategoryList.find(std::to_string(tpl->GetInstanceId()));
    return it == pool->CategoryList.end() ? 0 : it->second.size();
}

std::string ScreenFlowWorld::VideoClipName() const {
    const auto clip = video->videoPlayer->GetClip();
    return clip ? clip->GetName() : "";
}

std::vector<std::string> ScreenFlowWorld::LinesWith(std::string_view text) const {
    std::vector<std::string> lines;
    for (const auto& [level, line] : world.log) {
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}
