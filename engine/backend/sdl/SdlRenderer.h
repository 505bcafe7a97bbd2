#pragma once
// Draws the runtime's user interface onto an SDL renderer: the current video picture (if any) full-screen
// behind everything (RGBA, or the decoder's YUV planes, which SDL converts in a shader on OpenGL and OpenGL
// ES; on the software renderer and on an OpenGL rasterised on the CPU libyuv converts them first), then
// every active canvas in the order and with the placements UiGeometry gives (the geometry the event system
// hits with), each in its screen area: rotation and scale of transforms included.
// Images draw their sprite tinted by their colour (a plain colour rect without a sprite) and only their
// filled part, a sprite with border insets in nine patches; pictures are filtered linearly. Text labels draw
// the lines TextLabel::Lines gives, from textures kept until their text, size, colour, font or scale change.
// RectMask clips its subtree. Canvas units map to the target's pixels through each canvas's scale factor,
// y flipped (canvas y grows upwards). Glyphs are drawn at the pixel size the scale gives, with the face the
// font is measured with (SdlFontMetrics: one face for every size and user); a font another backend measures
// is drawn from its packaged file (one made in code, with no file, from the packaged default). Last, over
// everything, comes what an advertisement network has on screen (AdOverlayDrawer), when an overlay source is
// set. Usage:
//   SdlRenderer renderer(runtime, sdlRenderer);
//   renderer.SetVideoSource([&] { return backend.CurrentVideoFrame(); });
//   renderer.SetAdOverlaySource([&] { return network.Overlay(); });
//   renderer.Draw();  SDL_RenderPresent(sdlRenderer);
// Main thread only; the SDL renderer must outlive it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Ref.h"
#include "engine/media/VideoFrame.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class Runtime;
class Canvas;
class SceneObject;
struct UiMatrix;
struct UiPlacement;
class Image;
class TextLabel;
class Sprite;
class AdOverlayDrawer;
class SdlFontFace;
class DrawList;

class SdlRenderer {
  public:
    using VideoSource = std::function<const VideoFrame*()>;
    using VideoLetGo = std::function<void(const VideoFrame&)>;
    using AdOverlaySource = std::function<AdOverlay()>;

    SdlRenderer(Runtime& runtime, SDL_Renderer* target);
    // Pictures drawn larger or smaller than their pixels are filtered (linear), as in the window; for the
    // pictures renderers upload from now on.
    static void FilterScaledPictures();
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Where the picture behind the canvases comes from; none draws a black backdrop.
    void SetVideoSource(VideoSource source) { videoSource_ = std::move(source); }
    // `letGo` is told each time the video texture has taken a picture whole, at the picture's own size, so
    // the source need not keep its pixels. A picture without pixels is drawn from the texture that holds
    // it (stretched, should its drawn size change on a software renderer, until the next picture); when no
    // texture holds it (they were lost, or this renderer never had it), `restore` gives one with pixels.
    // Without these every picture keeps its pixels.
    void SetVideoHandback(VideoLetGo letGo, VideoSource restore);
    // The renderer's textures are gone (SDL reset its device or its render targets): each is made again
    // from what it shows when next drawn, and the next DrawIfChanged draws.
    void TexturesLost();
    // What is drawn over the canvases each frame; none draws nothing there. Its texts use the packaged
    // default font.
    void SetAdOverlaySource(AdOverlaySource source);
    // For a renderer that lives as long as the sprites it draws (a window's): once a sprite loaded from a
    // file is in a texture here, its decoded pixels are let go. Another renderer that draws it later (a
    // screenshot's) decodes them again from the file.
    void ReleaseSpritePixels(bool release) { releaseSpritePixels_ = release; }
    // Clears the target and draws one frame; the caller presents it.
    void Draw();
    // Draws as Draw does, but only when the frame would differ from the one drawn last (what is drawn where,
    // in what colours, the video picture, the advertisement overlay, the target's size); false, with nothing
    // drawn, when it would not. A window then need not present: its last picture stays on screen.
    bool DrawIfChanged();
    // The next DrawIfChanged draws whatever the frame holds (the window's contents were lost or damaged).
    void Invalidate() { haveDrawn_ = false; }

    // Whether YUV pictures are converted here, with libyuv, before they are uploaded: on an OpenGL rasterised
    // on the CPU, where SDL's shader would convert every pixel drawn at several times the cost, and on the
    // software renderer, where libyuv converts straight into the texture at a fraction of SDL's cost.
    bool ConvertsVideo() const { return convertedFormat_ != 0; }
    // How many text textures were made so far (the cache's effect is visible through it).
    std::size_t TextBuilds() const { return textBuilds_; }
    // How many drawing calls the last frame left out, covered whole by later opaque ones (software
    // renderer only).
    std::size_t CallsLeftOut() const;
    // How many labels have their lines kept in textures.
    std::size_t TextsKept() const { return texts_.size(); }
    // A label out of sight for this many frames (on a screen hidden in a pool, say) gives its textures
    // back; they are made again when it shows.
    static constexpr std::uint64_t kUnseenTextFrames = 120;

  private:
    struct TextLine {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    struct TextEntry {
        Ref<TextLabel> label;
        std::string text;
        int size = 0;
        Color32 color;
        int pixelSize = 0;
        float width = 0;
        const void* font = nullptr;
        std::vector<TextLine> lines;
        // The frame (Describe's count) that last had the label in sight.
        std::uint64_t seen = 0;
    };
    struct SpriteEntry {
        Ref<Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    // An image's sprite already scaled to its size on screen and tinted by its colour, for a software
    // renderer, where a scaled or tinted copy costs many times a plain blended one.
    struct BakedEntry {
        Ref<Image> image;
        int sprite = 0;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        int width = 0;
        int height = 0;
        Color32 color;
        float pixelsPerUnit = 0;
        SDL_Texture* texture = nullptr;
        // No see-through pixel in the copy: it is drawn upright without blending.
        bool opaque = false;
    };
    struct Frame;

    // What a frame would draw, as bytes: equal bytes make an equal picture.
    void Describe(std::vector<std::uint8_t>& out);
    void Paint();
    void DrawVideo();
    // Makes the video texture hold `picture` at `width` x `height` (new texture only when that size or the
    // picture's form changes, new pixels only when it is a new picture); false when nothing can be drawn.
    // A picture without pixels keeps the texture that holds it, at the size it has, or is restored.
    bool UploadVideo(const VideoFrame*& picture, int width, int height);
    // Whether the video texture holds `picture`.
    bool Holds(const VideoFrame& picture) const;
    // `picture`'s planes scaled to `width` x `height` into scaledVideo_, which `planes` and `strides` then
    // describe.
    bool ScaleVideo(const VideoFrame& picture, int width, int height,
                    std::array<const std::uint8_t*, 3>& planes, std::array<int, 3>& strides);
    // `picture`'s planes scaled down to `height` rows at their own width into scaledVideo_, which `planes`
    // and `strides` then describe.
    void ScaleVideoRows(const VideoFrame& picture, int height, std::array<const std::uint8_t*, 3>& planes,
                        std::array<int, 3>& strides);
    // scaledVideo_ made room for 4:2:0 planes of `width` x `height`: where Y, U and V go.
    std::array<std::uint8_t*, 3> ScaledPlanes(int width, int height);
    // YUV planes of `width` x `height` converted to RGBA on the CPU and uploaded into the video texture.
    bool ConvertVideo(VideoFrame::YuvColors colors, const std::array<const std::uint8_t*, 3>& planes,
                      const std::array<int, 3>& strides, int width, int height);
    // `picture` converted and scaled to `width` x `height` straight into the software renderer's streaming
    // texture (through convertedVideo_ when scaled).
    bool ConvertVideoInPlace(const VideoFrame& picture, int width, int height);
    void DrawCanvas(const Canvas& canvas, Frame& frame);
    void DrawImage(Image& image, const UiPlacement& at, const Frame& frame);
    void DrawText(TextLabel& label, const UiPlacement& at, const Frame& frame);
    // Draws `texture` (or fills with a colour) over `local`, a rect in canvas units before the map `m`.
    void CopyPlaced(SDL_Texture* texture, const SDL_Rect* src, const Rect& local, const UiMatrix& m,
                    const Frame& frame);
    void FillPlaced(Color32 colour, const Rect& local, const UiMatrix& m, const Frame& frame);
    void ApplyClip(const Frame& frame, const Rect* clip);
    // Whether every pixel of the current render target's top-left width x height is opaque.
    bool Opaque(int width, int height);
    SDL_Texture* SpriteTexture(const Sprite& sprite);
    SDL_Texture* MakeSpriteTexture(const Sprite& sprite);
    SDL_Texture* BakedTexture(Image& image, SDL_Texture* source, const SDL_Rect& src, int width, int height,
                              float pixelsPerUnit);
    TextEntry& TextFor(TextLabel& label, float width, int pixelSize);
    // The face the label's font is measured with; for a font another backend measures, one opened from
    // its file.
    SdlFontFace* FaceFor(TextLabel& label);
    // The packaged default font's face, as FaceFor finds it; none when it does not open.
    SdlFontFace* DefaultFace();
    SdlFontFace* FileFace(const std::string& file);
    std::string FontFile(TextLabel& label);
    void Prune();
    void MakeAdOverlayDrawer();
    static void FreeLines(TextEntry& entry);

    Runtime& runtime_;
    SDL_Renderer* target_;
    VideoSource videoSource_;
    VideoLetGo videoLetGo_;
    VideoSource videoRestore_;
    SDL_Texture* videoTexture_ = nullptr;
    // The picture the texture holds: where its source keeps it and its number there.
    const VideoFrame* videoHeld_ = nullptr;
    int videoWidth_ = 0;
    int videoHeight_ = 0;
    std::uint32_t videoFormat_ = 0;
    // The YUV mapping the texture was made for; -1 for an RGBA one.
    int videoColors_ = -1;
    // A YUV picture scaled down to the size it is drawn at, or only to its rows (a renderer drawing on the
    // CPU only).
    std::vector<std::uint8_t> scaledVideo_;
    std::uint64_t videoSerial_ = 0;
    // The description of the frame drawn last, and the one being compared with it.
    std::vector<std::uint8_t> drawn_;
    std::vector<std::uint8_t> described_;
    bool haveDrawn_ = false;
    std::unordered_map<int, SpriteEntry> sprites_;
    bool softwareRenderer_ = false;
    // The texture format libyuv converts YUV pictures into; 0 where SDL converts them (a GPU's shader). On an
    // OpenGL rasterised on the CPU (Mesa's, under Xvfb) RGBA, uploaded a strip of rows at a time through
    // convertedVideo_; on the software renderer the window's own format (bytes B, G, R, A/X), written
    // straight into the texture's pixels, so that drawing it is a copy (a picture drawn at another size goes
    // through convertedVideo_ at its own width first).
    std::uint32_t convertedFormat_ = 0;
    std::vector<std::uint8_t> convertedVideo_;
    // Set for a software renderer that can draw into textures: images are drawn from baked copies.
    bool bakeImages_ = false;
    std::unordered_map<int, BakedEntry> baked_;
    std::vector<std::uint32_t> readBack_;
    std::unordered_map<int, TextEntry> texts_;
    // By file; empty for a file that did not open, so that it is not tried again.
    std::map<std::string, std::unique_ptr<SdlFontFace>> fileFaces_;
    std::size_t textBuilds_ = 0;
    // Frames described so far, and the one the unseen labels were last looked for at.
    std::uint64_t describedFrames_ = 0;
    std::uint64_t textSweep_ = 0;
    bool fontWarned_ = false;
    bool releaseSpritePixels_ = false;
    AdOverlaySource adOverlaySource_;
    std::unique_ptr<AdOverlayDrawer> adOverlayDrawer_;
    // The frame's canvases and picture, drawn once all are known.
    std::unique_ptr<DrawList> calls_;
};

}  // namespace engine
