#pragma once
// Draws an AdOverlay onto an SDL renderer with plain shapes and text, over whatever is drawn already: the
// banner as a strip at its edge, then a full-screen advertisement (an opaque backdrop, a card with its kind
// and its countdown, and the close control when it has one) over everything, the banner included. The close
// control and the strip are drawn exactly at the rects AdOverlay gives, so what shows is what takes taps.
// Texts use the face `face` gives when a text is made (the renderer shares the default font's); without one,
// only the shapes are drawn (one error line naming `fontName`). Usage:
//   AdOverlayDrawer drawer(sdlRenderer, [&] { return &face; }, "Fonts/DejaVuSans.ttf", log);
//   drawer.Draw(network.Overlay());
// Main thread only; the SDL renderer and the log must outlive it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/Color32.h"
#include "engine/ui/AdOverlay.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class Log;
class SdlFontFace;

class AdOverlayDrawer {
  public:
    using FaceSource = std::function<SdlFontFace*()>;

    AdOverlayDrawer(SDL_Renderer* target, FaceSource face, std::string fontName, Log& log);
    ~AdOverlayDrawer();
    AdOverlayDrawer(const AdOverlayDrawer&) = delete;
    AdOverlayDrawer& operator=(const AdOverlayDrawer&) = delete;

    // Draws what `overlay` shows; nothing for an overlay that shows nothing.
    void Draw(const AdOverlay& overlay);

  private:
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool used = false;
    };
    using TextKey = std::tuple<std::string, int, std::uint32_t>;

    void DrawBanner(AdOverlay::Edge edge, int width, int height);
    void DrawFullScreen(const AdOverlay& overlay, int width, int height);
    void DrawCloseControl(int width, int height);
    void Fill(const Rect& screenRect, Color32 color, int height);
    // One line of text centred on (x, y), in the target's pixels from the top-left.
    void DrawLine(const std::string& text, int pixelSize, Color32 color, float x, float y);
    Text* TextFor(const std::string& text, int pixelSize, Color32 color);
    _TTF_Font* FontAt(int pixelSize);
    // Textures of texts that were not drawn this time are given back (the countdown moves on).
    void PruneTexts();

    SDL_Renderer* target_;
    FaceSource face_;
    std::string fontName_;
    Log& log_;
    std::map<TextKey, Text> texts_;
    bool fontFailed_ = false;
};

}  // namespace engine
