// Where a picture of a fixed aspect goes on a surface of another: as large as
// fits, centred, with bars on the two sides that are left over.
#pragma once

#include <cstdint>

namespace visuals {

// A rectangle in GL's window coordinates: origin at the lower-left corner.
struct ViewportRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ViewportRect&) const = default;
};

// The largest rectangle of aspect aspectWidth : aspectHeight inside the surface,
// centred; the dimension that fits exactly is the surface's own, the other is
// rounded to the nearest pixel. A surface or aspect with no area gives an empty
// rectangle.
constexpr ViewportRect letterbox(int32_t surfaceWidth, int32_t surfaceHeight, int32_t aspectWidth,
                                 int32_t aspectHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
    const int64_t sw = surfaceWidth, sh = surfaceHeight, aw = aspectWidth, ah = aspectHeight;
    int64_t width = sw;
    int64_t height = sh;
    if (sw * ah <= sh * aw) {
        height = (2 * sw * ah + aw) / (2 * aw);  // bars above and below
    } else {
        width = (2 * sh * aw + ah) / (2 * ah);  // bars left and right
    }
    return {int32_t((sw - width) / 2), int32_t((sh - height) / 2), int32_t(width), int32_t(height)};
}

}  // namespace visuals
