#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/backend/sdl/AdOverlayDrawer.h"
#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/SdlFontFace.h"
#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/media/VideoFrame.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// The target's size in pixels, and where the canvas being drawn lies on it and at what scale.
struct SdlRenderer::Frame {
    int width = 0;
    int height = 0;
    float scale = 1;
    // The canvas's screen area's lower-left corner, in pixels from the target's bottom-left.
    Vec2 origin;
    // When set, the walk only writes down what it would draw, with the values it would draw it with.
    std::vector<std::uint8_t>* record = nullptr;

    SDL_FRect ToPixels(const Rect& r) const {
        return {origin.x + r.x * scale, static_cast<float>(height) - (origin.y + (r.y + r.height) * scale),
                r.width * scale, r.height * scale};
    }
    SDL_FPoint PointToPixels(Vec2 p) const {
        return {origin.x + p.x * scale, static_cast<float>(height) - (origin.y + p.y * scale)};
    }
    void Use(const Canvas& canvas) {
        scale = canvas.ScaleFactor();
        const Rect area = canvas.ScreenArea();
        origin = {area.x, area.y};
    }
};

namespace {

// The pages of textures just let go go back to the system instead of waiting in the heap for sizes that
// may never be asked for again (glibc keeps freed blocks below the top of its heap resident). Called
// after a batch of textures is freed, not every frame: it walks the heap (a millisecond or less here).
void GiveFreedPagesBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

template <class T>
void Put(std::vector<std::uint8_t>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}
void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (const float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Put(out, bits);
    }
}
void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    Put(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

void PutMatrix(std::vector<std::uint8_t>& out, const UiMatrix& m) {
    Put(out, m.IsIdentity());
    if (!m.IsIdentity())
        PutFloats(out, {m.a, m.b, m.c, m.d, m.tx, m.ty});
}

// One of the nine patches of a sliced sprite: the sprite's pixels and where they go (y up).
struct Slice {
    SDL_Rect src;
    Rect dst;
};

// Cuts `dst` into nine patches after the sprite's border, its corners `unitsPerPixel` units a sprite pixel
// and shrunk together when the rect is smaller than its corners; patches of no size are left out.
std::vector<Slice> NineSlices(const Sprite& sprite, Rect dst, float unitsPerPixel) {
    const Sprite::Border& b = sprite.GetBorder();
    float l = static_cast<float>(b.left) * unitsPerPixel, r = static_cast<float>(b.right) * unitsPerPixel;
    float lo = static_cast<float>(b.bottom) * unitsPerPixel, hi = static_cast<float>(b.top) * unitsPerPixel;
    if (l + r > dst.width && l + r > 0) {
        const float k = dst.width / (l + r);
        l *= k;
        r *= k;
    }
    if (lo + hi > dst.height && lo + hi > 0) {
        const float k = dst.height / (lo + hi);
        lo *= k;
        hi *= k;
    }
    const float xs[4] = {dst.x, dst.x + l, dst.x + dst.width - r, dst.x + dst.width};
    const float ys[4] = {dst.y, dst.y + lo, dst.y + dst.height - hi, dst.y + dst.height};
    const int w = sprite.Width(), h = sprite.Height();
    const int sx[4] = {0, b.left, w - b.right, w};
    // The sprite's rows are stored top first: its bottom border is its last rows.
    const int sy[4] = {h, h - b.bottom, b.top, 0};
    std::vector<Slice> slices;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Slice slice{{sx[i], sy[j + 1], sx[i + 1] - sx[i], sy[j] - sy[j + 1]},
                              {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}};
            if (slice.src.w > 0 && slice.src.h > 0 && slice.dst.width > 0 && slice.dst.height > 0)
                slices.push_back(slice);
        }
    }
    return slices;
}

// Whether `picture` holds every byte its layout and size call for.
bool Complete(const VideoFrame& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    if (picture.layout == VideoFrame::Layout::Rgba)
        return picture.rgba.size() >= static_cast<std::size_t>(picture.width) * picture.height * 4;
    const int chromaWidth = (picture.width + 1) / 2;
    return picture.planes[0] && picture.planes[1] && picture.planes[2] &&
           picture.strides[0] >= picture.width && picture.strides[1] >= chromaWidth &&
           picture.strides[2] >= chromaWidth;
}

// Whether `renderer` is OpenGL drawn by the CPU (Mesa's llvmpipe or softpipe, as under Xvfb): there a YUV
// texture's shader runs on the CPU for every pixel drawn, several times what converting the picture with
// libyuv costs.
bool RasterisedOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name)
        return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (std::strstr(name, software))
            return true;
    }
    return false;
}

// The format a software renderer's video texture is made in: the window's own when it is the one libyuv
// writes (bytes B, G, R, then A or unused), so that the picture is copied onto the window unconverted;
// otherwise the nearest in bytes, which SDL's blitter converts.
std::uint32_t SoftwareVideoFormat(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const std::uint32_t windowFormat =
        window ? SDL_GetWindowPixelFormat(window) : static_cast<std::uint32_t>(SDL_PIXELFORMAT_UNKNOWN);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    if (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888)
        return windowFormat;
#endif
    return SDL_PIXELFORMAT_BGRA32;
}

SDL_YUV_CONVERSION_MODE ConversionMode(VideoFrame::YuvColors colors) {
    switch (colors) {
        case VideoFrame::YuvColors::Bt601Full:
            return SDL_YUV_CONVERSION_JPEG;
        case VideoFrame::YuvColors::Bt709Limited:
            return SDL_YUV_CONVERSION_BT709;
        case VideoFrame::YuvColors::Bt601Limited:
            break;
    }
    return SDL_YUV_CONVERSION_BT601;
}

}  // namespace

void SdlRenderer::FilterScaledPictures() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

SdlRenderer::SdlRenderer(Runtime& runtime, SDL_Renderer* target)
    : runtime_(runtime), target_(target), calls_(std::make_unique<DrawList>(target)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(target_, &info) == 0)
        softwareRenderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    bakeImages_ = softwareRenderer_ && SDL_RenderTargetSupported(target_);
    if (softwareRenderer_)
        convertedFormat_ = SoftwareVideoFormat(target_);
    else if (RasterisedOnCpu(target_))
        convertedFormat_ = SDL_PIXELFORMAT_RGBA32;
}

SdlRenderer::~SdlRenderer() {
    adOverlayDrawer_.reset();
    for (auto& [id, entry] : texts_)
        FreeLines(entry);
    for (auto& [id, entry] : baked_)
        SDL_DestroyTexture(entry.texture);
    for (auto& [id, entry] : sprites_)
        SDL_DestroyTexture(entry.texture);
    if (videoTexture_)
        SDL_DestroyTexture(videoTexture_);
}

std::size_t SdlRenderer::CallsLeftOut() const {
    return calls_->LeftOut();
}

void SdlRenderer::FreeLines(TextEntry& entry) {
    for (TextLine& line : entry.lines)
        SDL_DestroyTexture(line.texture);
    entry.lines.clear();
}

void SdlRenderer::Draw() {
    Prune();
    Describe(drawn_);
    haveDrawn_ = true;
    Paint();
}

bool SdlRenderer::DrawIfChanged() {
    Prune();
    Describe(described_);
    if (haveDrawn_ && described_ == drawn_)
        return false;
    std::swap(described_, drawn_);
    haveDrawn_ = true;
    Paint();
    return true;
}

void SdlRenderer::Describe(std::vector<std::uint8_t>& out) {
    ++describedFrames_;
    out.clear();
    Frame frame;
    frame.record = &out;
    SDL_GetRendererOutputSize(target_, &frame.width, &frame.height);
    Put(out, frame.width);
    Put(out, frame.height);
    // A picture is known by where it is kept and its number there; a new clip's decoder keeps it elsewhere.
    const VideoFrame* picture = videoSource_ ? videoSource_() : nullptr;
    Put(out, reinterpret_cast<std::uintptr_t>(picture));
    if (picture) {
        Put(out, picture->serial);
        Put(out, picture->width);
        Put(out, picture->height);
    }
    for (Canvas* canvas : UiGeometry::CanvasesInOrder(runtime_)) {
        frame.Use(*canvas);
        PutFloats(out, {frame.scale, frame.origin.x, frame.origin.y});
        DrawCanvas(*canvas, frame);
    }
    if (adOverlaySource_ && adOverlayDrawer_) {
        const AdOverlay overlay = adOverlaySource_();
        Put(out, static_cast<int>(overlay.fullScreen));
        Put(out, overlay.CountdownNumber());
        Put(out, overlay.closable);
        Put(out, overlay.banner ? static_cast<int>(*overlay.banner) : -1);
    }
}

void SdlRenderer::Paint() {
    Frame frame;
    SDL_GetRendererOutputSize(target_, &frame.width, &frame.height);
    // The software renderer leaves out what a later opaque call covers whole: the backdrop under a picture
    // that fills the screen, a screen under another's opaque panel.
    calls_->Begin(frame.width, frame.height, softwareRenderer_);
    calls_->Clear({0, 0, 0, 255});
    DrawVideo();
    for (Canvas* canvas : UiGeometry::CanvasesInOrder(runtime_)) {
        frame.Use(*canvas);
        DrawCanvas(*canvas, frame);
    }
    calls_->Run();
    if (adOverlaySource_ && adOverlayDrawer_)
        adOverlayDrawer_->Draw(adOverlaySource_());
}

void SdlRenderer::SetAdOverlaySource(AdOverlaySource source) {
    adOverlaySource_ = std::move(source);
    if (adOverlaySource_ && !adOverlayDrawer_)
        MakeAdOverlayDrawer();
}

void SdlRenderer::MakeAdOverlayDrawer() {
    adOverlayDrawer_ = std::make_unique<AdOverlayDrawer>(
        target_, [this] { return DefaultFace(); },
        (runtime_.GetResources().Root() / (std::string(TextLabel::kDefaultFont) + ".ttf")).string(),
        runtime_.GetLog());
}

void SdlRenderer::SetVideoHandback(VideoLetGo letGo, VideoSource restore) {
    videoLetGo_ = std::move(letGo);
    videoRestore_ = std::move(restore);
}

void SdlRenderer::TexturesLost() {
    for (auto& [id, entry] : texts_)
        FreeLines(entry);
    texts_.clear();
    for (auto& [id, entry] : baked_)
        SDL_DestroyTexture(entry.texture);
    baked_.clear();
    for (auto& [id, entry] : sprites_)
        SDL_DestroyTexture(entry.texture);
    sprites_.clear();
    if (videoTexture_)
        SDL_DestroyTexture(videoTexture_);
    videoTexture_ = nullptr;
    videoHeld_ = nullptr;
    // The overlay's drawer keeps textures of its own: a new one makes them again.
    if (adOverlayDrawer_)
        MakeAdOverlayDrawer();
    Invalidate();
}

void SdlRenderer::DrawVideo() {
    const VideoFrame* picture = videoSource_ ? videoSource_() : nullptr;
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return;
    // Covers its part of the screen with the picture's shape kept; what sticks out is cut off.
    const Rect area = UiGeometry::BackdropArea(runtime_);
    const float scale = std::max(area.width / static_cast<float>(picture->width),
                                 area.height / static_cast<float>(picture->height));
    float w = static_cast<float>(picture->width) * scale, h = static_cast<float>(picture->height) * scale;
    int uploadWidth = picture->width, uploadHeight = picture->height;
    // SDL's software renderer scales a picture several times slower than libyuv does, and an OpenGL
    // rasterised on the CPU runs its YUV shader for every pixel: there a picture is scaled to the size it is
    // drawn at before it is uploaded (on OpenGL only when drawn smaller: it filters a larger one itself), one
    // pixel over in each direction so rounding leaves no gap at an edge, and drawn pixel for pixel.
    const bool yuvPicture = picture->layout == VideoFrame::Layout::Yuv420;
    if (yuvPicture && ((softwareRenderer_ && scale != 1) || (ConvertsVideo() && scale < 1))) {
        const int limitWidth = softwareRenderer_ ? INT_MAX : picture->width;
        const int limitHeight = softwareRenderer_ ? INT_MAX : picture->height;
        uploadWidth = std::min(limitWidth, static_cast<int>(std::ceil(w - 1e-3f)) + 1);
        uploadHeight = std::min(limitHeight, static_cast<int>(std::ceil(h - 1e-3f)) + 1);
        w = static_cast<float>(uploadWidth);
        h = static_cast<float>(uploadHeight);
    }
    if (!UploadVideo(picture, uploadWidth, uploadHeight))
        return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(target_, &width, &height);
    const SDL_Rect clip{static_cast<int>(std::lround(area.x)), 0, static_cast<int>(std::lround(area.width)),
                        height};
    calls_->Clip(&clip);
    SDL_FRect dst{area.x + (area.width - w) / 2,
                  static_cast<float>(height) - area.y - area.height + (area.height - h) / 2, w, h};
    const bool pixelForPixel = uploadWidth != picture->width || uploadHeight != picture->height;
    if (pixelForPixel) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    // Drawn pixel for pixel, a picture needs no filtering, which costs a CPU-rasterised OpenGL as much again.
    SDL_SetTextureScaleMode(videoTexture_, pixelForPixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    calls_->Copy(videoTexture_, nullptr, dst);
    calls_->Clip(nullptr);
}

bool SdlRenderer::UploadVideo(const VideoFrame*& shown, int width, int height) {
    if (!shown->HasPixels()) {
        if (Holds(*shown))
            return true;
        const VideoFrame* restored = videoRestore_ ? videoRestore_() : nullptr;
        // With nothing to upload, an earlier picture still in the texture is better than a black backdrop.
        if (!restored || !restored->HasPixels())
            return videoTexture_ != nullptr;
        shown = restored;
    }
    const VideoFrame& picture = *shown;
    if (!Complete(picture))
        return false;
    const bool yuv = picture.layout == VideoFrame::Layout::Yuv420;
    std::uint32_t format = SDL_PIXELFORMAT_RGBA32;
    if (yuv)
        format = ConvertsVideo() ? convertedFormat_ : static_cast<std::uint32_t>(SDL_PIXELFORMAT_IYUV);
    const int colors = yuv ? static_cast<int>(picture.colors) : -1;
    // SDL's mapping from YUV is one setting for the whole library. Its renderers read it when they make a
    // YUV texture (OpenGL), convert pixels (software) or draw one (OpenGL ES), so it is set before each. Left
    // to SDL's "automatic" choice, a picture over 576 rows would be taken as BT.709.
    if (yuv)
        SDL_SetYUVConversionMode(ConversionMode(picture.colors));
    if (!videoTexture_ || videoWidth_ != width || videoHeight_ != height || videoFormat_ != format ||
        videoColors_ != colors) {
        if (videoTexture_)
            SDL_DestroyTexture(videoTexture_);
        // Static where the renderer keeps the pixels itself (SDL keeps a second copy of a streaming texture's
        // pixels for locking, never used here). A software renderer's texture is its pixels: streaming,
        // libyuv converts straight into them.
        const int access = yuv && softwareRenderer_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
        videoTexture_ = SDL_CreateTexture(target_, format, access, width, height);
        if (!videoTexture_)
            return false;
        SDL_SetTextureScaleMode(videoTexture_, SDL_ScaleModeLinear);
        // Video pictures are opaque: copied, not blended.
        SDL_SetTextureBlendMode(videoTexture_, SDL_BLENDMODE_NONE);
        videoWidth_ = width;
        videoHeight_ = height;
        videoFormat_ = format;
        videoColors_ = colors;
        videoHeld_ = nullptr;
    }
    if (!Holds(picture)) {
        std::array<const std::uint8_t*, 3> planes = picture.planes;
        std::array<int, 3> strides = picture.strides;
        int rc = 0;
        if (yuv && softwareRenderer_)
            rc = ConvertVideoInPlace(picture, width, height) ? 0 : -1;
        else if (yuv && (width != picture.width || height != picture.height) &&
                 !ScaleVideo(picture, width, height, planes, strides))
            return false;
        else if (yuv && ConvertsVideo())
            rc = ConvertVideo(picture.colors, planes, strides, width, height) ? 0 : -1;
        else if (yuv)
            rc = SDL_UpdateYUVTexture(videoTexture_, nullptr, planes[0], strides[0], planes[1], strides[1],
                                      planes[2], strides[2]);
        else
            rc = SDL_UpdateTexture(videoTexture_, nullptr, picture.rgba.data(), picture.width * 4);
        if (rc != 0)
            return false;
        videoHeld_ = &picture;
        videoSerial_ = picture.serial;
        // A texture that holds the picture at its own size can draw it at any size from now on; a scaled
        // copy cannot, so then the source keeps the pixels for a change of size.
        if (videoLetGo_ && width == picture.width && height == picture.height)
            videoLetGo_(picture);
    }
    return true;
}

bool SdlRenderer::Holds(const VideoFrame& picture) const {
    return videoTexture_ && videoHeld_ == &picture && videoSerial_ == picture.serial;
}

bool SdlRenderer::ConvertVideo(VideoFrame::YuvColors colors, const std::array<const std::uint8_t*, 3>& planes,
                               const std::array<int, 3>& strides, int width, int height) {
    // A strip of rows at a time (an even number, so each starts on a chroma row): a small buffer instead
    // of a second whole picture.
    constexpr int kStripRows = 32;
    convertedVideo_.resize(static_cast<std::size_t>(width) * kStripRows * 4);
    // libyuv's ABGR is R, G, B, A in memory: SDL's RGBA32.
    const auto convert = colors == VideoFrame::YuvColors::Bt601Full      ? libyuv::J420ToABGR
                         : colors == VideoFrame::YuvColors::Bt709Limited ? libyuv::H420ToABGR
                                                                         : libyuv::I420ToABGR;
    for (int row = 0; row < height; row += kStripRows) {
        const int rows = std::min(kStripRows, height - row);
        if (convert(planes[0] + static_cast<std::ptrdiff_t>(row) * strides[0], strides[0],
                    planes[1] + static_cast<std::ptrdiff_t>(row / 2) * strides[1], strides[1],
                    planes[2] + static_cast<std::ptrdiff_t>(row / 2) * strides[2], strides[2],
                    convertedVideo_.data(), width * 4, width, rows) != 0)
            return false;
        const SDL_Rect strip{0, row, width, rows};
        if (SDL_UpdateTexture(videoTexture_, &strip, convertedVideo_.data(), width * 4) != 0)
            return false;
    }
    return true;
}

bool SdlRenderer::ConvertVideoInPlace(const VideoFrame& picture, int width, int height) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(videoTexture_, nullptr, &pixels, &pitch) != 0)
        return false;
    // libyuv's ARGB is B, G, R, A in memory: the texture's format.
    const auto convert = picture.colors == VideoFrame::YuvColors::Bt601Full      ? libyuv::J420ToARGB
                         : picture.colors == VideoFrame::YuvColors::Bt709Limited ? libyuv::H420ToARGB
                                                                                 : libyuv::I420ToARGB;
    const auto& p = picture.planes;
    const auto& s = picture.strides;
    auto* into = static_cast<std::uint8_t*>(pixels);
    bool converted = false;
    if (width == picture.width && height == picture.height) {
        converted = convert(p[0], s[0], p[1], s[1], p[2], s[2], into, pitch, width, height) == 0;
    } else {
        // libyuv scales the four bytes of an ARGB pixel across faster than a plane's bytes one by one, and
        // a plane's rows down (a blend of two rows) fastest of all. So a picture drawn shorter is first
        // scaled down its planes' rows, then converted at its own width, then scaled across as ARGB; one
        // drawn taller is converted at its own size first, the smaller of the two to convert. Both cost half
        // to two thirds of scaling the three planes.
        const bool shorter = height < picture.height;
        const int rows = shorter ? height : picture.height;
        std::array<const std::uint8_t*, 3> planes = p;
        std::array<int, 3> strides = s;
        if (shorter)
            ScaleVideoRows(picture, rows, planes, strides);
        const int midPitch = picture.width * 4;
        convertedVideo_.resize(static_cast<std::size_t>(midPitch) * static_cast<std::size_t>(rows));
        converted = convert(planes[0], strides[0], planes[1], strides[1], planes[2], strides[2],
                            convertedVideo_.data(), midPitch, picture.width, rows) == 0 &&
                    libyuv::ARGBScale(convertedVideo_.data(), midPitch, picture.width, rows, into, pitch,
                                      width, height, libyuv::kFilterBilinear) == 0;
    }
    SDL_UnlockTexture(videoTexture_);
    return converted;
}

void SdlRenderer::ScaleVideoRows(const VideoFrame& picture, int height,
                                 std::array<const std::uint8_t*, 3>& planes, std::array<int, 3>& strides) {
    const int width = picture.width, chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const int sourceChromaHeight = (picture.height + 1) / 2;
    const auto [y, u, v] = ScaledPlanes(width, height);
    libyuv::ScalePlane(picture.planes[0], picture.strides[0], width, picture.height, y, width, width, height,
                       libyuv::kFilterBilinear);
    libyuv::ScalePlane(picture.planes[1], picture.strides[1], chromaWidth, sourceChromaHeight, u, chromaWidth,
                       chromaWidth, chromaHeight, libyuv::kFilterBilinear);
    libyuv::ScalePlane(picture.planes[2], picture.strides[2], chromaWidth, sourceChromaHeight, v, chromaWidth,
                       chromaWidth, chromaHeight, libyuv::kFilterBilinear);
    planes = {y, u, v};
    strides = {width, chromaWidth, chromaWidth};
}

std::array<std::uint8_t*, 3> SdlRenderer::ScaledPlanes(int width, int height) {
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t chroma = static_cast<std::size_t>(chromaWidth) * static_cast<std::size_t>(chromaHeight);
    scaledVideo_.resize(luma + 2 * chroma);
    std::uint8_t* y = scaledVideo_.data();
    return {y, y + luma, y + luma + chroma};
}

bool SdlRenderer::ScaleVideo(const VideoFrame& picture, int width, int height,
                             std::array<const std::uint8_t*, 3>& planes, std::array<int, 3>& strides) {
    const int chromaWidth = (width + 1) / 2;
    const auto [y, u, v] = ScaledPlanes(width, height);
    if (libyuv::I420Scale(picture.planes[0], picture.strides[0], picture.planes[1], picture.strides[1],
                          picture.planes[2], picture.strides[2], picture.width, picture.height, y, width, u,
                          chromaWidth, v, chromaWidth, width, height, libyuv::kFilterBilinear) != 0)
        return false;
    planes = {y, u, v};
    strides = {width, chromaWidth, chromaWidth};
    return true;
}

void SdlRenderer::ApplyClip(const Frame& frame, const Rect* clip) {
    if (frame.record) {
        Put(*frame.record, clip != nullptr);
        if (clip)
            PutFloats(*frame.record, {clip->x, clip->y, clip->width, clip->height});
        return;
    }
    if (!clip) {
        calls_->Clip(nullptr);
        return;
    }
    const SDL_FRect f = frame.ToPixels(*clip);
    const SDL_Rect r{static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
                     static_cast<int>(std::lround(f.w)), static_cast<int>(std::lround(f.h))};
    calls_->Clip(&r);
}

void SdlRenderer::DrawCanvas(const Canvas& canvas, Frame& frame) {
    UiGeometry::Walk(canvas,
                     [this, &frame](const SceneObject& object, const UiPlacement& at, const Rect* clip) {
                         bool clipSet = false;
                         for (Graphic* g : object.GetComponents<Graphic>()) {
                             if (!g->IsActiveAndEnabled())
                                 continue;
                             if (!clipSet) {
                                 ApplyClip(frame, clip);
                                 clipSet = true;
                             }
                             if (auto* image = dynamic_cast<Image*>(g)) {
                                 DrawImage(*image, at, frame);
                             } else if (auto* label = dynamic_cast<TextLabel*>(g)) {
                                 DrawText(*label, at, frame);
                             }
                         }
                     });
}

void SdlRenderer::CopyPlaced(SDL_Texture* texture, const SDL_Rect* src, const Rect& local, const UiMatrix& m,
                             const Frame& frame) {
    if (m.IsIdentity()) {
        calls_->Copy(texture, src, frame.ToPixels(local));
        return;
    }
    // Turned and scaled about the rect's centre: the picture keeps its shape (no shear in a user interface).
    const SDL_FPoint centre = frame.PointToPixels(m.Apply(local.Center()));
    const Vec2 axis = m.AxisScale();
    const float w = local.width * axis.x * frame.scale, h = local.height * axis.y * frame.scale;
    const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    // SDL turns clockwise on a screen whose y grows downwards; the canvas turns counter-clockwise, y up.
    calls_->CopyTurned(texture, src, dst, -m.Degrees());
}

void SdlRenderer::FillPlaced(Color32 c, const Rect& local, const UiMatrix& m, const Frame& frame) {
    if (m.IsIdentity()) {
        // An opaque colour is written, not blended: the same pixels, for the cost of a fill.
        calls_->Fill(c, frame.ToPixels(local), c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }
    const SDL_Color colour{c.r, c.g, c.b, c.a};
    const Vec2 corners[4] = {
        local.Min(), {local.x + local.width, local.y}, local.Max(), {local.x, local.y + local.height}};
    std::array<SDL_Vertex, 4> vertices;
    for (std::size_t i = 0; i < 4; ++i)
        vertices[i] = SDL_Vertex{frame.PointToPixels(m.Apply(corners[i])), colour, {0, 0}};
    calls_->FillQuad(vertices);
}

void SdlRenderer::DrawImage(Image& image, const UiPlacement& at, const Frame& frame) {
    const Rect filled = image.FilledPart(at.rect);
    if (filled.width <= 0 || filled.height <= 0 || image.color.a == 0)
        return;
    const Color32 c = image.color;
    if (frame.record) {
        // The sprite's number and the part shown (its fill) with the place and colour say what is drawn.
        std::vector<std::uint8_t>& out = *frame.record;
        PutFloats(out, {filled.x, filled.y, filled.width, filled.height});
        PutMatrix(out, at.toCanvas);
        Put(out, c);
        Put(out, image.sprite ? image.sprite->GetInstanceId() : 0);
        Put(out, static_cast<int>(image.type));
        Put(out, static_cast<int>(image.fillMethod));
        PutFloats(out, {image.GetFillAmount()});
        return;
    }
    SDL_Texture* texture = image.sprite ? SpriteTexture(*image.sprite) : nullptr;
    if (!texture) {
        FillPlaced(c, filled, at.toCanvas, frame);
        return;
    }
    const Sprite& sprite = *image.sprite;
    const bool sliced = !sprite.GetBorder().IsEmpty();
    SDL_Rect src{0, 0, sprite.Width(), sprite.Height()};
    if (image.type == ImageType::Filled && !sliced) {
        const float amount = image.GetFillAmount();
        if (image.fillMethod == FillMethod::Horizontal) {
            src.w = static_cast<int>(std::lround(static_cast<float>(sprite.Width()) * amount));
        } else {
            // Filled from the bottom: the picture's lower rows (its rows are stored top first).
            src.h = static_cast<int>(std::lround(static_cast<float>(sprite.Height()) * amount));
            src.y = sprite.Height() - src.h;
        }
        if (src.w <= 0 || src.h <= 0)
            return;
    }
    if (bakeImages_) {
        // Baked at its upright size on screen; turning, if any, happens in the one copy that draws it.
        const Vec2 axis = at.toCanvas.AxisScale();
        const int width = static_cast<int>(std::lround(filled.width * axis.x * frame.scale));
        const int height = static_cast<int>(std::lround(filled.height * axis.y * frame.scale));
        if (width <= 0 || height <= 0)
            return;
        if (SDL_Texture* baked = BakedTexture(image, texture, src, width, height, frame.scale * axis.y)) {
            // Turned, the corners round the copy are see-through, so only an upright copy may skip blending.
            const bool upright = at.toCanvas.IsIdentity();
            SDL_SetTextureBlendMode(baked, upright && baked_[image.GetInstanceId()].opaque
                                               ? SDL_BLENDMODE_NONE
                                               : SDL_BLENDMODE_BLEND);
            if (upright) {
                const SDL_FRect dst = frame.ToPixels(filled);
                calls_->Copy(baked, nullptr,
                             {dst.x, dst.y, static_cast<float>(width), static_cast<float>(height)});
            } else {
                CopyPlaced(baked, nullptr, filled, at.toCanvas, frame);
            }
            return;
        }
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (!sliced) {
        CopyPlaced(texture, &src, filled, at.toCanvas, frame);
        return;
    }
    // A canvas unit is a sprite pixel, so the corners keep the size they were drawn at.
    for (const Slice& slice : NineSlices(sprite, filled, 1.0f))
        CopyPlaced(texture, &slice.src, slice.dst, at.toCanvas, frame);
}

SDL_Texture* SdlRenderer::BakedTexture(Image& image, SDL_Texture* source, const SDL_Rect& src, int width,
                                       int height, float pixelsPerUnit) {
    BakedEntry& entry = baked_[image.GetInstanceId()];
    const Color32 c = image.color;
    // Sprite identity numbers are never reused, unlike texture addresses.
    const int sprite = image.sprite->GetInstanceId();
    if (entry.texture && entry.image && entry.sprite == sprite && entry.srcX == src.x &&
        entry.srcY == src.y && entry.srcW == src.w && entry.srcH == src.h && entry.width == width &&
        entry.height == height && entry.color == c && entry.pixelsPerUnit == pixelsPerUnit)
        return entry.texture;
    if (entry.texture && (entry.width != width || entry.height != height)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture =
            SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!entry.texture) {
            baked_.erase(image.GetInstanceId());
            return nullptr;
        }
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    entry = BakedEntry{Ref<Image>(image), sprite,       src.x, src.y, src.w, src.h, width, height, c,
                       pixelsPerUnit,     entry.texture};
    // The sprite is copied in, scaled and tinted, with its alpha as it is; the copy is then blended as a
    // plain picture. The clip of the frame being drawn is put back afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(target_);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(target_);
    if (clipped)
        SDL_RenderGetClipRect(target_, &clip);
    SDL_SetRenderTarget(target_, entry.texture);
    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 0);
    SDL_RenderClear(target_);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(source, c.a);
    if (image.sprite->GetBorder().IsEmpty()) {
        SDL_RenderCopy(target_, source, &src, nullptr);
    } else {
        // The patches in the copy's own pixels, rows counted from its top. Their edges go to whole pixels, so
        // that neighbours meet: the software renderer cuts fractions off each patch, which left a seam.
        const Rect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
        for (const Slice& slice : NineSlices(*image.sprite, whole, pixelsPerUnit)) {
            const int x0 = static_cast<int>(std::lround(slice.dst.x));
            const int x1 = static_cast<int>(std::lround(slice.dst.x + slice.dst.width));
            const int y0 = height - static_cast<int>(std::lround(slice.dst.y + slice.dst.height));
            const int y1 = height - static_cast<int>(std::lround(slice.dst.y));
            const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
            if (dst.w > 0 && dst.h > 0)
                SDL_RenderCopy(target_, source, &slice.src, &dst);
        }
    }
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    // A copy with no see-through pixel is drawn without blending, which on a software renderer is a plain
    // copy of its rows instead of a blend of every pixel.
    entry.opaque = Opaque(width, height);
    SDL_SetRenderTarget(target_, previous);
    SDL_RenderSetClipRect(target_, clipped ? &clip : nullptr);
    return entry.texture;
}

bool SdlRenderer::Opaque(int width, int height) {
    std::vector<std::uint32_t>& pixels = readBack_;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (SDL_RenderReadPixels(target_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
        return false;
    // RGBA32 is R, G, B, A in memory: alpha is the last byte of each pixel.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
    for (std::size_t i = 3; i < pixels.size() * 4; i += 4) {
        if (bytes[i] != 255)
            return false;
    }
    return true;
}

SDL_Texture* SdlRenderer::SpriteTexture(const Sprite& sprite) {
    const int id = sprite.GetInstanceId();
    if (auto it = sprites_.find(id); it != sprites_.end())
        return it->second.texture;
    SDL_Texture* texture = MakeSpriteTexture(sprite);
    // A sprite without pixels is kept as "no texture", so it is drawn as a plain rect and not retried.
    Sprite& kept = const_cast<Sprite&>(sprite);
    sprites_[id] = SpriteEntry{Ref<Sprite>(&kept), texture};
    if (texture && releaseSpritePixels_)
        kept.ReleasePixels();
    return texture;
}

SDL_Texture* SdlRenderer::MakeSpriteTexture(const Sprite& sprite) {
    std::vector<std::uint8_t> decoded;
    if (sprite.PixelsReleased()) {
        try {
            decoded = sprite.DecodeAgain();
        } catch (const std::exception& e) {
            runtime_.GetLog().Error("the sprite " + sprite.GetPath() +
                                    " is drawn as a plain rect: " + e.what());
            return nullptr;
        }
    }
    const auto& pixels = sprite.PixelsReleased() ? decoded : sprite.Pixels();
    if (sprite.Width() <= 0 || sprite.Height() <= 0 ||
        pixels.size() < static_cast<std::size_t>(sprite.Width()) * sprite.Height() * 4)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             sprite.Width(), sprite.Height());
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), sprite.Width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Smooth edges when scaled or turned.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

std::string SdlRenderer::FontFile(TextLabel& label) {
    const auto& root = runtime_.GetResources().Root();
    const std::string path = label.ResolvedFont().GetPath();
    std::error_code ec;
    if (!path.empty()) {
        const auto file = root / (path + ".ttf");
        if (std::filesystem::is_regular_file(file, ec))
            return file.string();
    }
    // A font made in code has no file of its own: the packaged default stands in for it.
    const auto fallback = root / (std::string(TextLabel::kDefaultFont) + ".ttf");
    return std::filesystem::is_regular_file(fallback, ec) ? fallback.string() : std::string();
}

SdlFontFace* SdlRenderer::FaceFor(TextLabel& label) {
    if (SdlFontFace* face = SdlFontMetrics::FaceOf(label.ResolvedFont()))
        return face;
    return FileFace(FontFile(label));
}

SdlFontFace* SdlRenderer::DefaultFace() {
    Font* font = nullptr;
    try {
        font = runtime_.GetResources().Load<Font>(TextLabel::kDefaultFont);
    } catch (const std::exception&) {
        // Opened from its file below, if it is there.
    }
    if (SdlFontFace* face = font ? SdlFontMetrics::FaceOf(*font) : nullptr)
        return face;
    const auto file = runtime_.GetResources().Root() / (std::string(TextLabel::kDefaultFont) + ".ttf");
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) ? FileFace(file.string()) : nullptr;
}

SdlFontFace* SdlRenderer::FileFace(const std::string& file) {
    if (file.empty())
        return nullptr;
    auto [it, added] = fileFaces_.try_emplace(file);
    if (added) {
        try {
            it->second = std::make_unique<SdlFontFace>(std::filesystem::path(file));
        } catch (const IoError&) {
            // Left empty: the caller reports it once.
        }
    }
    return it->second.get();
}

SdlRenderer::TextEntry& SdlRenderer::TextFor(TextLabel& label, float width, int pixelSize) {
    TextEntry& entry = texts_[label.GetInstanceId()];
    entry.seen = describedFrames_;
    const void* font = &label.ResolvedFont();
    const float wrapWidth = label.wrap ? width : 0;
    if (entry.label && entry.text == label.text && entry.size == label.size && entry.color == label.color &&
        entry.pixelSize == pixelSize && entry.width == wrapWidth && entry.font == font)
        return entry;
    FreeLines(entry);
    entry.label = Ref<TextLabel>(label);
    entry.text = label.text;
    entry.size = label.size;
    entry.color = label.color;
    entry.pixelSize = pixelSize;
    entry.width = wrapWidth;
    entry.font = font;
    SdlFontFace* face = FaceFor(label);
    if (!face) {
        if (!fontWarned_)
            runtime_.GetLog().Error(
                "the renderer cannot open a font file for text labels; text is not drawn");
        fontWarned_ = true;
        return entry;
    }
    const SDL_Color color{label.color.r, label.color.g, label.color.b, 255};
    // Measured first: measuring sets the face to the label's own size, and the lines are drawn at pixelSize.
    const std::vector<std::string> lines = label.Lines(width);
    for (const std::string& text : lines) {
        TextLine line;
        if (!text.empty()) {
            if (SDL_Surface* surface = TTF_RenderUTF8_Blended(face->At(pixelSize), text.c_str(), color)) {
                line.texture = SDL_CreateTextureFromSurface(target_, surface);
                line.width = surface->w;
                line.height = surface->h;
                SDL_FreeSurface(surface);
                if (line.texture)
                    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
            }
        }
        entry.lines.push_back(line);
    }
    ++textBuilds_;
    return entry;
}

void SdlRenderer::DrawText(TextLabel& label, const UiPlacement& at, const Frame& frame) {
    if (label.text.empty() || label.color.a == 0)
        return;
    const Rect rect = at.rect;
    // Glyphs are made at the size they show at, scaling included, so scaled text stays sharp.
    const float glyphScale = frame.scale * at.toCanvas.AxisScale().y;
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(label.size) * glyphScale)));
    if (frame.record) {
        // What the lines are made from (TextFor's key) and where they go.
        std::vector<std::uint8_t>& out = *frame.record;
        PutText(out, label.text);
        Put(out, label.size);
        Put(out, label.color);
        Put(out, pixelSize);
        PutFloats(out, {rect.x, rect.y, rect.width, rect.height});
        PutMatrix(out, at.toCanvas);
        Put(out, static_cast<int>(label.alignment));
        Put(out, label.wrap);
        const void* font = nullptr;
        try {
            font = &label.ResolvedFont();
        } catch (const std::exception&) {
            // Drawing reports it.
        }
        Put(out, reinterpret_cast<std::uintptr_t>(font));
        if (const auto it = texts_.find(label.GetInstanceId()); it != texts_.end())
            it->second.seen = describedFrames_;
        return;
    }
    TextEntry* entry = nullptr;
    float lineHeight = 0;
    try {
        entry = &TextFor(label, rect.width, pixelSize);
        lineHeight = label.ResolvedFont().LineHeight(label.size) * glyphScale;
    } catch (const std::exception& e) {
        if (!fontWarned_)
            runtime_.ReportError(e);
        fontWarned_ = true;
        return;
    }
    // Lines are laid out in glyph pixels from the box's top-left corner, then placed as the label is.
    const float toUnits = 1 / glyphScale;
    const float boxW = rect.width * glyphScale, boxH = rect.height * glyphScale;
    const float total = lineHeight * static_cast<float>(entry->lines.size());
    const int align = static_cast<int>(label.alignment);
    const int column = align % 3, row = align / 3;
    float top = 0;
    if (row == 1)
        top = (boxH - total) / 2;
    else if (row == 2)
        top = boxH - total;
    for (std::size_t i = 0; i < entry->lines.size(); ++i) {
        const TextLine& line = entry->lines[i];
        if (!line.texture)
            continue;
        const float w = static_cast<float>(line.width), h = static_cast<float>(line.height);
        float x = 0;
        if (column == 1)
            x = (boxW - w) / 2;
        else if (column == 2)
            x = boxW - w;
        const float y = top + lineHeight * static_cast<float>(i);
        const Rect local{rect.x + x * toUnits, rect.y + rect.height - (y + h) * toUnits, w * toUnits,
                         h * toUnits};
        SDL_SetTextureAlphaMod(line.texture, label.color.a);
        CopyPlaced(line.texture, nullptr, local, at.toCanvas, frame);
    }
}

// Textures of labels and sprites that are gone are given back, and those of labels long out of sight.
void SdlRenderer::Prune() {
    // Looked for once in a while: a label just out of sight costs nothing until then.
    const bool sweep = describedFrames_ - textSweep_ >= kUnseenTextFrames / 2;
    if (sweep)
        textSweep_ = describedFrames_;
    bool letGo = false;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.label || (sweep && describedFrames_ - it->second.seen > kUnseenTextFrames)) {
            letGo = letGo || !it->second.lines.empty();
            FreeLines(it->second);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (!it->second.image) {
            SDL_DestroyTexture(it->second.texture);
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (!it->second.sprite) {
            SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    if (letGo)
        GiveFreedPagesBack();
}

}  // namespace engine
