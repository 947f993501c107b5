// The two textures that are not text: the background picture and the soft glow
// the sprites are drawn with.
#pragma once

#include <cstdint>

#include "visuals/texture_coverage.h"

namespace visuals {

// How the photograph's loading went. A picture that is missing or of
// another shape leaves a texture of the backdrop's dark grey, so that the
// frames that show the picture stay dark instead of turning white.
struct PictureLoad {
    enum class Outcome { loaded, missing, wrongShape };
    Outcome outcome = Outcome::loaded;
    // wrongShape: what the picture is.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t components = 0;
};

// Both need the GL context current and store the new texture's name.
PictureLoad loadBackgroundTexture(uint32_t* textureOut);
// With coverageOut, also where the glow can show (texture_coverage.h).
void createGlowTexture(uint32_t* textureOut, TextureCoverage* coverageOut = nullptr);

inline constexpr int32_t backgroundResourceId = 115;
inline constexpr uint32_t backgroundSizePx = 1024;
inline constexpr int32_t glowSizePx = 256;

// The glow's 256 x 256 RGBA pixels: light grey, alpha 100 at pixel (128, 128)
// falling with the square of the distance to 0 at 128 pixels and beyond.
void buildGlowPixels(uint8_t* rgbaOut);

}  // namespace visuals
