/*
 * Paints a simulated advertisement: Draw measures the target, lays down the banner, then the
 * full-screen card, and ends by pruning the cached texts. Rects arrive with y counted up from the
 * bottom and Fill flips them to SDL's y from the top, while callers of DrawLine flip their
 * positions themselves. Each text goes through TextFor, which reuses a texture from texts_ or
 * makes one with the font from FontAt. The used flag ties drawing to PruneTexts, so pruning must
 * follow all the drawing of a pass.
 */
#include "engine/backend/sdl/AdOverlayDrawer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/backend/sdl/SdlFontFace.h"
#include "engine/core/Error.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr Color32 kInterstitialBackdrop{24, 28, 48};
constexpr Color32 kInterstitialCard{48, 58, 96};
constexpr Color32 kRewardedBackdrop{18, 44, 36};
constexpr Color32 kRewardedCard{36, 84, 66};
constexpr Color32 kTitle{255, 255, 255};
constexpr Color32 kNote{190, 196, 210};
constexpr Color32 kCloseFace{236, 236, 236};
constexpr Color32 kCloseMark{40, 40, 40};
constexpr Color32 kBannerFace{250, 204, 60};
constexpr Color32 kBannerEdge{120, 90, 10};
constexpr Color32 kBannerText{36, 30, 20};

// Folds a colour into one number for TextKey, red in the highest byte and alpha in the lowest:
// {36, 30, 20} with alpha 255 becomes 0x241E14FF.
std::uint32_t Packed(Color32 c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

// Rounds to the nearest pixel but never goes below 8: 0.06 of 720 is 43.2 and gives 43, while
// 0.035 of 200 is 7 and gives 8.
int PixelSize(float share, int of) {
    return std::max(8, static_cast<int>(std::lround(share * static_cast<float>(of))));
}

// A bar of thickness `thick` from a to b, as two triangles (pixels from the top-left).
void Bar(SDL_Renderer* target, SDL_FPoint a, SDL_FPoint b, float thick, Color32 c) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal points have no direction, and the division below would be by zero.
    if (length <= 0)
        return;
    // Half the thickness, at right angles to the bar. From (0, 0) to (10, 0) with thickness 4 the
    // offset is (0, 2), so the corners are (0, 2), (0, -2), (10, -2) and (10, 2).
    const float nx = -dy / length * thick / 2, ny = dx / length * thick / 2;
    const SDL_Color color{c.r, c.g, c.b, c.a};
    const SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, color, {0, 0}},
                             {{a.x - nx, a.y - ny}, color, {0, 0}},
                             {{b.x - nx, b.y - ny}, color, {0, 0}},
                             {{b.x + nx, b.y + ny}, color, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(target, nullptr, v, 4, indices, 6);
}

}  // namespace

AdOverlayDrawer::AdOverlayDrawer(SDL_Renderer* target, FaceSource face, std::string fontName, Log& log)
    : target_(target), face_(std::move(face)), fontName_(std::move(fontName)), log_(log) {}

// SDL destroys a renderer's textures along with it, so this must run while target_ still exists.
AdOverlayDrawer::~AdOverlayDrawer() {
    for (auto& [key, text] : texts_)
        SDL_DestroyTexture(text.texture);
}

void AdOverlayDrawer::Draw(const AdOverlay& overlay) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(target_, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    // A clip left by earlier drawing would cut the strip or the card.
    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    if (overlay.banner)
        DrawBanner(*overlay.banner, width, height);
    if (overlay.CoversScreen())
        DrawFullScreen(overlay, width, height);
    // Reached even when the overlay shows nothing, which then frees every cached text.
    PruneTexts();
}

void AdOverlayDrawer::DrawBanner(AdOverlay::Edge edge, int width, int height) {
    const Rect strip = AdOverlay::BannerStrip(edge, width, height);
    Fill(strip, kBannerFace, height);
    // A thin line on the side that faces the app, so the strip reads as something laid over it.
    const Rect line{strip.x, edge == AdOverlay::Edge::Top ? strip.y : strip.y + strip.height - 2, strip.width,
                    2};
    Fill(line, kBannerEdge, height);
    // Flipped for DrawLine: in a height of 800, a strip from y 0 to 60 has its text centred at
    // 770.
    const float centreY = static_cast<float>(height) - (strip.y + strip.height / 2);
    DrawLine("Advertisement banner", PixelSize(0.4f, static_cast<int>(strip.height)), kBannerText,
             strip.width / 2, centreY);
}

void AdOverlayDrawer::DrawFullScreen(const AdOverlay& overlay, int width, int height) {
    const bool rewarded = overlay.fullScreen == AdOverlay::FullScreen::RewardedVideo;
    Fill({0, 0, static_cast<float>(width), static_cast<float>(height)},
         rewarded ? kRewardedBackdrop : kInterstitialBackdrop, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Rect card{w * 0.1f, h * 0.3f, w * 0.8f, h * 0.4f};
    Fill(card, rewarded ? kRewardedCard : kInterstitialCard, height);

    // Sizing by the shorter side gives equal letters in portrait and landscape: 720 x 1280 and
    // 1280 x 720 both get a title of 50 pixels.
    const int shorter = std::min(width, height);
    // The card's upper edge counted from the top. With h = 1000 the card spans 300 to 700, so top
    // is 300 and the three lines are centred at 388, 500 and 620.
    const float top = h - (card.y + card.height);
    DrawLine(rewarded ? "Rewarded video" : "Advertisement", PixelSize(0.07f, shorter), kTitle, w / 2,
             top + card.height * 0.22f);
    std::string countdown;
    const std::string number = std::to_string(overlay.CountdownNumber());
    // A rewarded video changes its text when the countdown number reaches 0, an interstitial when
    // closable is set.
    if (rewarded) {
        countdown = overlay.CountdownNumber() > 0 ? "Reward in " + number : "Reward earned";
    } else {
        countdown = overlay.closable ? "Thanks for watching" : "Close in " + number;
    }
    DrawLine(countdown, PixelSize(0.06f, shorter), kTitle, w / 2, top + card.height * 0.5f);
    DrawLine("Simulated advertisement", PixelSize(0.035f, shorter), kNote, w / 2, top + card.height * 0.8f);
    if (overlay.closable)
        DrawCloseControl(width, height);
}

void AdOverlayDrawer::DrawCloseControl(int width, int height) {
    const Rect control = AdOverlay::CloseControl(width, height);
    Fill(control, kCloseFace, height);
    // The cross keeps clear of the square's edges, so the control reads as a button.
    const float inset = control.width * 0.25f;
    const float left = control.x + inset, right = control.x + control.width - inset;
    // Bar does not flip y as Fill does, so it is done here. A control of 40 pixels at y 740 in a
    // height of 800 spans 20 to 60 from the top, and with an inset of 10 the cross spans 30 to 50.
    const float topY = static_cast<float>(height) - (control.y + control.height) + inset;
    const float bottomY = static_cast<float>(height) - control.y - inset;
    const float thick = std::max(2.0f, control.width / 10);
    Bar(target_, {left, topY}, {right, bottomY}, thick, kCloseMark);
    Bar(target_, {left, bottomY}, {right, topY}, thick, kCloseMark);
}

void AdOverlayDrawer::Fill(const Rect& screenRect, Color32 color, int height) {
    const SDL_FRect r{screenRect.x, static_cast<float>(height) - (screenRect.y + screenRect.height),
                      screenRect.width, screenRect.height};
    SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, color.a);
    // An opaque colour is written, not blended: the same pixels, for the cost of a fill on a software
    // renderer, which blends every pixel of a blended fill.
    SDL_SetRenderDrawBlendMode(target_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(target_, &r);
    // Bar's untextured geometry also uses the renderer's blend mode, so blending is restored for
    // it.
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

void AdOverlayDrawer::DrawLine(const std::string& text, int pixelSize, Color32 color, float x, float y) {
    Text* line = TextFor(text, pixelSize, color);
    if (!line || !line->texture)
        return;
    const SDL_FRect dst{x - static_cast<float>(line->width) / 2, y - static_cast<float>(line->height) / 2,
                        static_cast<float>(line->width), static_cast<float>(line->height)};
    SDL_RenderCopyF(target_, line->texture, nullptr, &dst);
}

// The pointer stays valid until PruneTexts erases the entry, as adding to a std::map does not move
// the others. A text that fails to render is stored with a null texture, so it is not tried again
// while it is drawn in every pass.
AdOverlayDrawer::Text* AdOverlayDrawer::TextFor(const std::string& text, int pixelSize, Color32 color) {
    const TextKey key{text, pixelSize, Packed(color)};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = true;
        return &it->second;
    }
    TTF_Font* font = FontAt(pixelSize);
    if (!font)
        return nullptr;
    Text made;
    made.used = true;
    // Rendered at alpha 255 and dimmed by the texture's alpha modulation, so the colour's alpha
    // counts once.
    if (SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255})) {
        made.texture = SDL_CreateTextureFromSurface(target_, surface);
        made.width = surface->w;
        made.height = surface->h;
        SDL_FreeSurface(surface);
        if (made.texture) {
            SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(made.texture, color.a);
        }
    }
    return &texts_.emplace(key, made).first->second;
}

// The first failure, no face or an IoError, sets fontFailed_: from then on no new text is made and
// the log gets no second line. Texts already cached still draw, since TextFor looks there first.
_TTF_Font* AdOverlayDrawer::FontAt(int pixelSize) {
    if (fontFailed_)
        return nullptr;
    SdlFontFace* face = face_ ? face_() : nullptr;
    try {
        if (face)
            return face->At(pixelSize);
    } catch (const IoError&) {
        // Reported as a font that does not open.
    }
    fontFailed_ = true;
    log_.Error("the advertisement overlay cannot open its font " + fontName_ + "; its texts are not drawn");
    return nullptr;
}

// Clears the mark of each text drawn in this pass and frees the rest. When "Close in 5" gives way
// to "Close in 4", the first pass without the old text destroys its texture.
void AdOverlayDrawer::PruneTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace engine
