/*
 * Collects a frame's calls as records and replays them through SDL in Run. Copy, CopyTurned, Fill
 * and FillQuad work out the box of pixels they touch and pass it to Add, which stamps the current
 * clip and trims the box; Clear stores its record directly. Run has LeaveOutCovered mark the
 * hidden calls, then Make sends the others. The order is Begin, the adding calls, then Run, which
 * empties the list.
 */
#include "engine/backend/sdl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// The pixels SDL's software renderer writes for a rect: position and size truncated (a fill at least one
// pixel each way).
SDL_Rect Truncated(const SDL_FRect& r, int least) {
    // (10.7, 5.9, 20.9, 0.4) becomes (10, 5, 20, 1) when least is 1, and gets a height of 0 when
    // least is 0.
    return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), least),
            std::max(static_cast<int>(r.h), least)};
}

// Rects that do not overlap give an all-zero result, which LeaveOutCovered reads as touching
// nothing.
SDL_Rect Cut(const SDL_Rect& r, const SDL_Rect& by) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&r, &by, &out))
        return {0, 0, 0, 0};
    return out;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Whole pixels round `points`, with one more on every side.
SDL_Rect Around(const SDL_FPoint* points, int count) {
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    // Points from x 2.3 to 7.6 give a left of 1 and a right end of 9, so a width of 8.
    const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
    return {left, top, static_cast<int>(std::ceil(x1)) + 1 - left, static_cast<int>(std::ceil(y1)) + 1 - top};
}

}  // namespace

void DrawList::Begin(int width, int height, bool leaveOutCovered) {
    width_ = width;
    height_ = height;
    leaveOutCovered_ = leaveOutCovered;
    clip_.reset();
    calls_.clear();
}

void DrawList::Clip(const SDL_Rect* clip) {
    if (clip)
        clip_ = *clip;
    else
        clip_.reset();
}

// Bypasses Add because SDL_RenderClear ignores the clip, so the box must not be cut by it. As an
// opaque call over the whole target it hides all that was added before it.
void DrawList::Clear(Color32 colour) {
    Call call;
    call.kind = Kind::Clear;
    call.colour = colour;
    call.touches = {0, 0, width_, height_};
    call.opaque = true;
    calls_.push_back(call);
}

DrawList::Call DrawList::Textured(Kind kind, SDL_Texture* texture, const SDL_Rect* src,
                                  const SDL_FRect& dst) {
    Call call;
    call.kind = kind;
    call.texture = texture;
    if (src)
        call.src = *src;
    call.dst = dst;
    // Read now because the caller may change the texture before Run; Make sets these values again.
    SDL_GetTextureBlendMode(texture, &call.blend);
    SDL_GetTextureColorMod(texture, &call.colour.r, &call.colour.g, &call.colour.b);
    SDL_GetTextureAlphaMod(texture, &call.colour.a);
    return call;
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    Call call = Textured(Kind::Copy, texture, src, dst);
    call.touches = Truncated(dst, 0);
    // Unscaled: the source's size (cut to the texture) is the size written, every pixel of it.
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_Rect whole{0, 0, w, h};
    const SDL_Rect from = src ? Cut(*src, whole) : whole;
    // Tested before Add trims touches, as a clipped box would make an unscaled copy look scaled. A
    // 64 x 32 source drawn into 64.9 x 32.2 passes, since the size truncates to 64 x 32; a source
    // reaching past the texture comes out smaller and fails.
    call.opaque = call.blend == SDL_BLENDMODE_NONE && from.w == call.touches.w && from.h == call.touches.h;
    Add(std::move(call));
}

void DrawList::CopyTurned(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double degrees) {
    Call call = Textured(Kind::CopyTurned, texture, src, dst);
    call.degrees = degrees;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    const double turn = degrees * kRadiansPerDegree;
    const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
    const SDL_FPoint centre{dst.x + dst.w / 2, dst.y + dst.h / 2};
    SDL_FPoint corners[4];
    const float xs[2] = {-dst.w / 2, dst.w / 2}, ys[2] = {-dst.h / 2, dst.h / 2};
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks left or right, the high bit top or bottom. As y grows downwards,
        // a positive angle turns clockwise: for 40 x 20 at (0, 0) turned 90 degrees, the top-left
        // corner lands at (30, -10).
        const float x = xs[i % 2], y = ys[i / 2];
        corners[i] = {centre.x + x * c - y * s, centre.y + x * s + y * c};
    }
    call.touches = Around(corners, 4);
    Add(std::move(call));
}

void DrawList::Fill(Color32 colour, const SDL_FRect& dst, SDL_BlendMode blend) {
    Call call;
    call.kind = Kind::Fill;
    call.colour = colour;
    call.dst = dst;
    call.blend = blend;
    call.touches = Truncated(dst, 1);
    // Without blending the colour replaces what was there whatever its alpha, so even a
    // transparent fill covers.
    call.opaque = blend == SDL_BLENDMODE_NONE;
    Add(std::move(call));
}

void DrawList::FillQuad(const std::array<SDL_Vertex, 4>& corners) {
    Call call;
    call.kind = Kind::FillQuad;
    call.corners = corners;
    SDL_FPoint points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = corners[static_cast<std::size_t>(i)].position;
    call.touches = Around(points, 4);
    Add(std::move(call));
}

void DrawList::Add(Call call) {
    call.clip = clip_;
    // A turned call keeps its whole box: it is not cut by the clip here, to stay on the safe side.
    if (clip_ && call.kind != Kind::CopyTurned && call.kind != Kind::FillQuad)
        call.touches = Cut(call.touches, *clip_);
    // Pixels off the target need no cover: a fill at x 790, 50 wide, on a target 800 wide counts
    // as 10 wide.
    call.touches = Cut(call.touches, {0, 0, width_, height_});
    calls_.push_back(std::move(call));
}

// Walks from the last call to the first, so covers_ holds only boxes drawn later than the call at
// hand. One cover must hold the whole box: two halves that hide it together do not count, which
// costs a draw but keeps the picture right. A call that touches nothing is still made, and covers
// nothing.
void DrawList::LeaveOutCovered() {
    skip_.assign(calls_.size(), false);
    covers_.clear();
    for (std::size_t i = calls_.size(); i-- > 0;) {
        const Call& call = calls_[i];
        const bool nothing = call.touches.w <= 0 || call.touches.h <= 0;
        if (!nothing && std::any_of(covers_.begin(), covers_.end(),
                                    [&](const SDL_Rect& cover) { return Inside(call.touches, cover); })) {
            skip_[i] = true;
            // It needs no entry in covers_: the box that hides it also hides whatever it would
            // have hidden.
            ++leftOut_;
            continue;
        }
        if (call.opaque && !nothing)
            covers_.push_back(call.touches);
    }
}

void DrawList::Run() {
    leftOut_ = 0;
    if (leaveOutCovered_)
        LeaveOutCovered();
    else
        skip_.assign(calls_.size(), false);
    std::optional<SDL_Rect> clip;
    bool clipSet = false;
    SDL_RenderSetClipRect(target_, nullptr);
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (skip_[i])
            continue;
        const Call& call = calls_[i];
        // The clip is sent only when it differs from the last one sent; clipSet makes the first
        // call that heeds a clip send its own.
        const bool sameClip = clipSet && clip.has_value() == call.clip.has_value() &&
                              (!clip || SDL_RectEquals(&*clip, &*call.clip));
        if (!sameClip && call.kind != Kind::Clear) {
            SDL_RenderSetClipRect(target_, call.clip ? &*call.clip : nullptr);
            clip = call.clip;
            clipSet = true;
        }
        Make(call);
    }
    SDL_RenderSetClipRect(target_, nullptr);
    // The calls go but leftOut_ stays, so LeftOut() can be asked after the frame.
    calls_.clear();
}

void DrawList::Make(const Call& call) {
    const Color32 c = call.colour;
    switch (call.kind) {
        case Kind::Clear:
            SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
            SDL_RenderClear(target_);
            return;
        case Kind::Copy:
        case Kind::CopyTurned:
            // One texture may serve several calls with different modulation, so each sets its own.
            // The texture is left with the values of the last call made.
            SDL_SetTextureBlendMode(call.texture, call.blend);
            SDL_SetTextureColorMod(call.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(call.texture, c.a);
            // With no point given, SDL turns about the centre of dst, the same centre CopyTurned
            // used for its box.
            if (call.kind == Kind::Copy)
                SDL_RenderCopyF(target_, call.texture, call.src ? &*call.src : nullptr, &call.dst);
            else
                SDL_RenderCopyExF(target_, call.texture, call.src ? &*call.src : nullptr, &call.dst,
                                  call.degrees, nullptr, SDL_FLIP_NONE);
            return;
        case Kind::Fill:
            SDL_SetRenderDrawBlendMode(target_, call.blend);
            SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(target_, &call.dst);
            return;
        case Kind::FillQuad: {
            // Geometry without a texture takes the renderer's blend mode, which an earlier Fill
            // may have switched off.
            SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(target_, nullptr, call.corners.data(), 4, indices, 6);
            return;
        }
    }
}

}  // namespace engine
