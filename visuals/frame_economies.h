// What the frame keeps to draw fewer pixels for the same ones: the switches,
// the filters chosen for the current size, the photograph's saved copy and the
// sprites' layer (DEVELOPERS.md, "Frames without a GPU").
#pragma once

#include <cstdint>

namespace platform {
struct SavedLayer;
}

namespace visuals {

struct FrameEconomies {
    // Off: every texture drawn whole, filtered bilinearly and modulated by the
    // colour, the plain way to the same pixels that the tests and benchmarks
    // hold the economies against.
    bool enabled = true;
    // The sprites are soft discs as large as the view: drawn into a layer of a
    // quarter of the view's width and height and laid over the frame, they
    // come out within 5 levels a channel of the sprites blended straight into
    // the frame, for a sixteenth of the blended pixels. Off (or where the GL
    // keeps no layers, or with the economies off): straight into the frame.
    bool layeredSprites = true;
    static constexpr int32_t spriteLayerScale = 4;

    // The size and switches the full-screen textures' filters and the layers
    // were last made for.
    int32_t filtersWidth = -1;
    int32_t filtersHeight = -1;
    bool filtersEnabled = false;
    bool filtersLayered = false;
    // The texture environment last set: GL_MODULATE until the colour is opaque white.
    bool replacing = false;
    // The opaque photograph as drawn at the current size, copied into each
    // frame that shows it whole; null where the GL keeps no such copy.
    platform::SavedLayer* backgroundLayer = nullptr;
    // The sprites' layer at the current size; null when they go straight into the frame.
    platform::SavedLayer* spriteLayer = nullptr;

    // True when the filters and layers were made for this size and these switches.
    bool matchSize(int32_t width, int32_t height) const {
        return width == filtersWidth && height == filtersHeight && enabled == filtersEnabled &&
               layeredSprites == filtersLayered;
    }
    // The layers' side for a view's side, rounded up: the layer covers the view.
    static int32_t spriteLayerSize(int32_t viewSize) {
        return (viewSize + spriteLayerScale - 1) / spriteLayerScale;
    }
    // Gives both layers back.
    void releaseLayers();
};

}  // namespace visuals
