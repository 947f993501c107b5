// The surface the show draws on: the GL context on the show window, made
// current on this thread, and the show's viewport on it, letterboxed when the
// surface has another shape than the show.
#pragma once

#include <cstdint>

#include "visuals/texture_coverage.h"

namespace platform {
struct Window;
struct DeviceContext;
struct GlContext;
}  // namespace platform

namespace visuals {

struct GlSurface {
    // The backend's objects; null until made, and stay null when they could not be.
    platform::Window* window = nullptr;
    platform::DeviceContext* deviceContext = nullptr;
    platform::GlContext* context = nullptr;
    // The show's viewport: its lower-left corner on the surface and its size,
    // which is also the size of the pixel projection.
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The viewport leaves part of the surface uncovered: that part is black.
    bool blackBars = false;

    // Creates the context on the window and makes it current on this thread.
    // False when no context could be made current; nothing acquired on the way
    // is given back.
    bool create(platform::Window* showWindow);
    // Deletes the context and gives the window's surface back.
    void release();
    // Presents the back buffer.
    void present();

    // The viewport follows at the next frame.
    void setSize(int32_t newWidth, int32_t newHeight);
    // The show at the aspect of aspectWidth : aspectHeight, scaled to fit a
    // surface of another shape, centred between black bars.
    void setLetterboxedSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t aspectWidth,
                            int32_t aspectHeight);

    // With black bars: black all over, then the scissor keeps the frame inside
    // the show's rectangle.
    void clearBars();
    // The scissor around an area of the view.
    void scissorTo(const PixelArea& area);
    // Back to the scissor the frame draws with: the show's rectangle when
    // there are bars, none otherwise.
    void endScissor();
};

// The dark grey the show clears to: the backdrop of the first slides.
inline constexpr float backdropRed = 0.17f;
inline constexpr float backdropGreen = 0.16f;
inline constexpr float backdropBlue = 0.18f;

}  // namespace visuals
