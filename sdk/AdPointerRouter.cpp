/*
 * Gives each gesture one owner, kept in owner_, and sends pointer events by it. A press sets the
 * owner, moves follow it, and the release normally clears it. The router is not told when an
 * advertisement opens, so each event of an app gesture reads the overlay again and hands the
 * gesture over if the screen is now covered. Text and keys have no owner and depend on the overlay
 * alone.
 */
#include "sdk/AdPointerRouter.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/EventSystem.h"
#include "sdk/AdNetwork.h"

namespace sdk {

namespace {

// Looked up again for each event, so no pointer is kept across scene changes; callers check for
// null.
engine::EventSystem* AppEvents(engine::Runtime& runtime) {
    return runtime.FindFirst<engine::EventSystem>();
}

}  // namespace

AdPointerRouter& AdPointerRouter::For(engine::Runtime& runtime) {
    return runtime.GetService<AdPointerRouter>();
}

// Reads only the overlay, not owner_, so it answers for a new press and not for the gesture under
// way. The point matters only for the banner.
std::string AdPointerRouter::TakerAt(engine::Vec2 point) const {
    const engine::AdOverlay overlay = Network().Overlay();
    if (overlay.fullScreen == engine::AdOverlay::FullScreen::Interstitial)
        return "the full-screen interstitial";
    if (overlay.fullScreen == engine::AdOverlay::FullScreen::RewardedVideo)
        return "the full-screen rewarded video";
    return OnBanner(overlay, point) ? "the banner" : "";
}

AdNetwork& AdPointerRouter::Network() const {
    return AdNetwork::For(runtime_);
}

bool AdPointerRouter::OnCloseControl(const engine::AdOverlay& overlay, engine::Vec2 point) const {
    const engine::Device& device = runtime_.GetDevice();
    return overlay.CoversScreen() && overlay.closable &&
           engine::AdOverlay::CloseControl(device.screenWidth, device.screenHeight).Contains(point);
}

bool AdPointerRouter::OnBanner(const engine::AdOverlay& overlay, engine::Vec2 point) const {
    const engine::Device& device = runtime_.GetDevice();
    const auto strip = overlay.BannerStrip(device.screenWidth, device.screenHeight);
    return strip && strip->Contains(point);
}

void AdPointerRouter::TakeFromApp() {
    // Switching the event system off and on is its own way of dropping a gesture: a drag gets its end, a
    // pending click is forgotten.
    if (engine::EventSystem* events = AppEvents(runtime_); events && events->IsPressed()) {
        events->SetEnabled(false);
        events->SetEnabled(true);
    }
    owner_ = Owner::Advertisement;
    // The press landed on the app, so a release that happens to be on the close control must not
    // close the advertisement.
    pressedOnClose_ = false;
}

void AdPointerRouter::PointerDown(engine::Vec2 screenPosition, engine::PointerButton button) {
    // A second press leaves button_ and pressedOnClose_ as the first one set them.
    if (owner_ == Owner::Advertisement)
        return;
    const engine::AdOverlay overlay = Network().Overlay();
    if (owner_ == Owner::App && overlay.CoversScreen())
        TakeFromApp();
    if (owner_ == Owner::None && (overlay.CoversScreen() || OnBanner(overlay, screenPosition))) {
        owner_ = Owner::Advertisement;
        button_ = button;
        pressedOnClose_ = OnCloseControl(overlay, screenPosition);
        return;
    }
    // Reached after TakeFromApp above: the press that finds the app covered is swallowed too.
    if (owner_ == Owner::Advertisement)
        return;
    // A second press during an app gesture goes on too: the event system decides what it means.
    if (engine::EventSystem* events = AppEvents(runtime_)) {
        events->PointerDown(screenPosition, button);
        // The event system may not take the press; then nobody owns the gesture.
        owner_ = events->IsPressed() ? Owner::App : Owner::None;
    }
}

void AdPointerRouter::PointerMove(engine::Vec2 screenPosition) {
    if (owner_ == Owner::Advertisement)
        return;
    if (Network().Overlay().CoversScreen()) {
        if (owner_ == Owner::App)
            TakeFromApp();
        return;
    }
    if (engine::EventSystem* events = AppEvents(runtime_))
        events->PointerMove(screenPosition);
}

void AdPointerRouter::PointerUp(engine::Vec2 screenPosition, engine::PointerButton button) {
    const engine::AdOverlay overlay = Network().Overlay();
    // Covers an advertisement that opened since the last event: the release is then handled below
    // as the advertisement's, and no click reaches the app.
    if (owner_ == Owner::App && overlay.CoversScreen())
        TakeFromApp();
    if (owner_ == Owner::Advertisement) {
        if (button != button_)
            return;
        // Uses the overlay as it is at the release, so the control must still be offered then.
        const bool close = pressedOnClose_ && OnCloseControl(overlay, screenPosition);
        owner_ = Owner::None;
        pressedOnClose_ = false;
        if (close)
            Network().Close();
        return;
    }
    if (overlay.CoversScreen())
        return;
    if (engine::EventSystem* events = AppEvents(runtime_)) {
        events->PointerUp(screenPosition, button);
        owner_ = events->IsPressed() ? Owner::App : Owner::None;
    } else {
        // With no event system left to ask, the gesture ends here, or the app would stay its
        // owner.
        owner_ = Owner::None;
    }
}

void AdPointerRouter::TextInput(std::string_view utf8) {
    if (Network().Overlay().CoversScreen())
        return;
    if (engine::EventSystem* events = AppEvents(runtime_))
        events->TextInput(utf8);
}

void AdPointerRouter::KeyPress(engine::EditKey key) {
    if (Network().Overlay().CoversScreen())
        return;
    if (engine::EventSystem* events = AppEvents(runtime_))
        events->KeyPress(key);
}

}  // namespace sdk
