#pragma once
// Sends pointer input where a finger on the screen lands: on what the ad network shows over the app
// (AdNetwork::Overlay), or else on the scene's event system. While a full-screen advertisement shows, every
// gesture goes to it and none reaches the app; a press on a visible banner's strip is the banner's. A tap on
// the close control (press and release both on it, while the advertisement has one) closes the advertisement
// through AdNetwork::Close; its events follow through the main-thread queue, as every network event does.
// A gesture stays with what took its press: an app gesture that an advertisement comes over is cancelled
// (a drag ends, no click follows), so it cannot finish on the app under the advertisement.
// Positions are screen pixels from the bottom-left corner, on the runtime's device screen (what the renderer
// draws the overlay on).
// This is the app's one input path: the window's pointer, the driver's taps and drags and the monkey all go
// through the runtime's router (For), so what takes a press in the window takes it headless too. Typed text
// and editing keys (the window's keyboard, the driver's `type` and `key`) go through it as well: to the
// event system's focused field, and nowhere while a full-screen advertisement covers the app.
// Usage:
//   sdk::AdPointerRouter& router = sdk::AdPointerRouter::For(runtime);
//   if (const std::string taker = router.TakerAt(p); !taker.empty()) ...   // "the banner"
//   router.PointerDown(p); router.PointerMove(q); router.PointerUp(q);
// Main thread only; the runtime must outlive it.

#include <string>
#include <string_view>

#include "engine/core/Vec2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TextInputHandler.h"

namespace engine {
class Runtime;
struct AdOverlay;
}  // namespace engine

namespace sdk {

class AdNetwork;

class AdPointerRouter {
  public:
    explicit AdPointerRouter(engine::Runtime& runtime) : runtime_(runtime) {}
    // The runtime's router, made on first use.
    static AdPointerRouter& For(engine::Runtime& runtime);

    void PointerDown(engine::Vec2 screenPosition, engine::PointerButton button = engine::PointerButton::Left);
    void PointerMove(engine::Vec2 screenPosition);
    void PointerUp(engine::Vec2 screenPosition, engine::PointerButton button = engine::PointerButton::Left);
    // Press and release at one point.
    void Tap(engine::Vec2 screenPosition) {
        PointerDown(screenPosition);
        PointerUp(screenPosition);
    }

    void TextInput(std::string_view utf8);
    void KeyPress(engine::EditKey key);

    // What of the advertisement takes a press at the point now ("the banner", "the full-screen
    // interstitial", "the full-screen rewarded video"); empty when the press goes to the app.
    std::string TakerAt(engine::Vec2 screenPosition) const;
    // Whether the gesture under way belongs to the advertisement (taken from the app).
    bool AdHoldsPointer() const { return owner_ == Owner::Advertisement; }

  private:
    enum class Owner { None, App, Advertisement };

    AdNetwork& Network() const;
    bool OnCloseControl(const engine::AdOverlay& overlay, engine::Vec2 point) const;
    bool OnBanner(const engine::AdOverlay& overlay, engine::Vec2 point) const;
    // Hands a gesture the app had to the advertisement that came over it.
    void TakeFromApp();

    engine::Runtime& runtime_;
    Owner owner_ = Owner::None;
    engine::PointerButton button_ = engine::PointerButton::Left;
    bool pressedOnClose_ = false;
};

}  // namespace sdk
