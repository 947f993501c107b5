// The Renderer: the GL context on the show window, the names of every texture,
// the viewport size and the show's clock.
#pragma once

#include <cstdint>

#include "visuals/frame_clock.h"

namespace platform {
struct Window;
struct DeviceContext;
struct GlContext;
}  // namespace platform

namespace visuals {

struct Renderer {
    platform::Window* hwnd = nullptr;
    platform::DeviceContext* hdc = nullptr;
    platform::GlContext* hglrc = nullptr;
    uint32_t creditsSlide = 0;
    uint32_t presentsSlide = 0;
    uint32_t titleSlide = 0;
    uint32_t closingSlide = 0;
    uint32_t backgroundTexture = 0;
    uint32_t glowTexture = 0;
    uint32_t poemSlides[5] = {};
    // The show's viewport: its lower-left corner on the surface and its size,
    // which is also the size of the pixel projection.
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The viewport leaves part of the surface uncovered: that part is black.
    bool blackBars = false;
    FrameClock clock;

    // Creates the context on the window, makes it current on this thread, sets
    // the fixed GL state and builds every texture. False when no context could
    // be made current; nothing acquired on the way is given back.
    bool init(platform::Window* window);
    // The viewport follows at the next frame.
    void setSize(int32_t newWidth, int32_t newHeight);
    // The show at the aspect of aspectWidth : aspectHeight, scaled to fit a
    // surface of another shape, centred between black bars.
    void setLetterboxedSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t aspectWidth,
                            int32_t aspectHeight);
    void releaseContext();

    // One unit per pixel, origin at the lower-left corner.
    void orthoPixels();
    // -1..1 on both axes, whatever the viewport's size.
    void orthoUnit();
    void drawFullscreenQuad();
    void drawUnitQuad();
    void drawBackground();
    // With black bars: black all over, then the scissor keeps the frame inside
    // the show's rectangle.
    void clearBars();
};

}  // namespace visuals
