#pragma once
// Turns decoded video pictures into 8-bit RGBA rows (VideoFrame's RGBA layout), for the pictures the renderer
// cannot take as YUV planes and for code that wants RGBA. The
// planar 4:2:0, 4:2:2 and 4:4:4 formats that video files carry, in BT.601 colours, go through swscale's
// unscaled vector converter when their width is a multiple of its block (the fastest here), else through
// libyuv's, which handles any width; other formats and colour matrices go through swscale's exact path. The
// colour matrix and range follow the picture's tags: BT.601 limited range unless it says otherwise (a "J"
// pixel format or a full-range tag; BT.709, BT.2020, ...). On libyuv's path chroma is not interpolated (each
// pixel takes its block's sample), as swscale's unscaled converters do; swscale's exact path interpolates it.
// Usage:
//   PictureConverter converter;
//   std::vector<std::uint8_t> rgba;
//   if (!converter.Convert(*frame, rgba)) fail("cannot convert");
// One thread at a time; it keeps swscale's state between pictures.

#include <cstdint>
#include <vector>

extern "C" {
struct AVFrame;
struct SwsContext;
}

namespace engine {

class PictureConverter {
  public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Writes `frame` as RGBA rows, top row first and no gap between rows, into `out`, resized to exactly
    // width x height x 4 bytes. False, with `out` left as it is, when its pixel format cannot be converted.
    bool Convert(const AVFrame& frame, std::vector<std::uint8_t>& out);

  private:
    // What a swscale context was made for.
    struct Setup {
        int width = 0, height = 0, format = -1, space = 0;
        bool fullRange = false;
        int flags = 0;
        bool operator==(const Setup&) const = default;
    };
    struct Scaler {
        SwsContext* context = nullptr;
        Setup setup;
    };

    // The context for `setup`, made anew when it differs from the last one; nullptr when swscale has none.
    static SwsContext* Prepare(Scaler& scaler, const Setup& setup);
    bool ConvertPlanes(const AVFrame& frame, std::vector<std::uint8_t>& out);
    bool ConvertFast(const AVFrame& frame, int tail, bool fullRange, std::vector<std::uint8_t>& out);
    bool ConvertExact(const AVFrame& frame, std::vector<std::uint8_t>& out);

    Scaler scale_;
    Scaler tail_;
    std::vector<std::uint8_t> padded_;
};

}  // namespace engine
