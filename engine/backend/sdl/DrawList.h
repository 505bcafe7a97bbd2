#pragma once
// A frame's drawing calls onto an SDL renderer, kept until the frame is complete and then made in order. On
// SDL's software renderer the calls whose every pixel a later opaque call writes over are left out first:
// the picture is the same, as each pixel it would have touched ends with the later call's value, whatever
// was blended onto it in between. Opaque means a fill or an unscaled, upright copy made without blending;
// what each touches is worked out with the software renderer's own rule (positions and sizes truncated to
// whole pixels, cut by the clip). A turned call is never taken to cover anything, and is taken to touch its
// whole bounding box and a pixel more.
// Each copy keeps the texture's blend mode and colour and alpha modulation as they were when it was added.
// Usage:
//   DrawList calls(sdlRenderer);
//   calls.Begin(width, height, /*leaveOutCovered=*/true);
//   calls.Clear({0, 0, 0, 255});  calls.Clip(&rect);  calls.Copy(texture, nullptr, dst);  calls.Run();
// Main thread only; textures added must live until Run.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Color32.h"

namespace engine {

class DrawList {
  public:
    explicit DrawList(SDL_Renderer* target) : target_(target) {}

    // Starts a frame on a target of `width` x `height` pixels, with no clip.
    void Begin(int width, int height, bool leaveOutCovered);
    // The clip of the calls added from now on; none for the whole target.
    void Clip(const SDL_Rect* clip);
    // The whole target in one colour, the clip ignored.
    void Clear(Color32 colour);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    // Turned `degrees` clockwise about the centre of `dst`.
    void CopyTurned(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double degrees);
    void Fill(Color32 colour, const SDL_FRect& dst, SDL_BlendMode blend);
    // A blended quad (two triangles: 0 1 2 and 0 2 3).
    void FillQuad(const std::array<SDL_Vertex, 4>& corners);
    // Makes the calls in order, but those covered whole; the clip is off afterwards.
    void Run();
    // How many calls the last Run left out.
    std::size_t LeftOut() const { return leftOut_; }

  private:
    enum class Kind { Clear, Copy, CopyTurned, Fill, FillQuad };
    struct Call {
        Kind kind = Kind::Fill;
        SDL_Texture* texture = nullptr;
        std::optional<SDL_Rect> src;
        SDL_FRect dst{};
        double degrees = 0;
        std::array<SDL_Vertex, 4> corners{};
        // The fill's colour, or the texture's colour and alpha modulation.
        Color32 colour;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::optional<SDL_Rect> clip;
        // The pixels the call may change; those it sets whatever was there, for an opaque one.
        SDL_Rect touches{};
        bool opaque = false;
    };

    // A copy of `texture` with its blend mode and modulation as they are now.
    static Call Textured(Kind kind, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    void Add(Call call);
    void LeaveOutCovered();
    void Make(const Call& call);

    SDL_Renderer* target_;
    int width_ = 0;
    int height_ = 0;
    bool leaveOutCovered_ = false;
    std::optional<SDL_Rect> clip_;
    std::vector<Call> calls_;
    std::vector<bool> skip_;
    std::vector<SDL_Rect> covers_;
    std::size_t leftOut_ = 0;
};

}  // namespace engine
