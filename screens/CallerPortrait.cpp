/*
 * Crops the centred square, averages blocks of source pixels down to the output size and scales
 * alpha by how far each pixel lies inside the inscribed circle. The input is read as rows of four
 * bytes per pixel without padding, and the sprite receives the same layout.
 */
#include "screens/CallerPortrait.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

std::unique_ptr<engine::Sprite> CallerPortrait::Make(const engine::DecodedPicture& picture) {
    const int square = std::min(picture.width, picture.height);
    // A 1200 by 800 picture gives square 800, side 512, left 200 and top 0; a 300 by 400 one keeps
    // side 300, so nothing is enlarged.
    const int side = std::min(square, kMaxSide);
    const int left = (picture.width - square) / 2;
    const int top = (picture.height - square) / 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * side * 4);
    const double step = static_cast<double>(square) / side;
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        const int y0 = top + static_cast<int>(y * step);
        // With square 800 and side 512 the step is 1.5625, so output rows 0, 1 and 2 average
        // source rows 0, 1 to 2, and 3. The maximum keeps at least one row in each block, so the
        // pixel count is not 0 when it divides the sums.
        const int y1 = std::max(y0 + 1, top + static_cast<int>((y + 1) * step));
        for (int x = 0; x < side; ++x) {
            const int x0 = left + static_cast<int>(x * step);
            const int x1 = std::max(x0 + 1, left + static_cast<int>((x + 1) * step));
            std::uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row =
                    picture.rgba.data() + (static_cast<std::size_t>(sy) * picture.width) * 4;
                for (int sx = x0; sx < x1; ++sx) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[sx * 4 + c];
                }
            }
            const auto count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            // The edge is one pixel wide: coverage falls from 1 to 0 across the circle's outline.
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            // For side 512 the radius is 256: a pixel centre 255.5 away is fully covered, one at
            // 256 gets 0.5 and one at 256.5 gets 0.
            const double cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
            std::uint8_t* px = out.data() + (static_cast<std::size_t>(y) * side + x) * 4;
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(sum[c] / count);
            // Coverage multiplies the averaged alpha, so transparency in the photo is kept; the
            // colours are not multiplied by it.
            px[3] = static_cast<std::uint8_t>(std::lround(static_cast<double>(sum[3] / count) * cover));
        }
    }
    return std::make_unique<engine::Sprite>(side, side, std::move(out));
}
