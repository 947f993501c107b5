// The two textures that are not text: the background picture and the soft glow
// the sprites are drawn with.
#pragma once

#include <cstdint>

#include "visuals/texture_coverage.h"

namespace visuals {

// Both need the GL context current and store the new texture's name.
void loadBackgroundTexture(uint32_t* textureOut);
// With coverageOut, also where the glow can show (texture_coverage.h).
void createGlowTexture(uint32_t* textureOut, TextureCoverage* coverageOut = nullptr);

inline constexpr int32_t backgroundResourceId = 115;
inline constexpr uint32_t backgroundSizePx = 1024;
inline constexpr int32_t glowSizePx = 256;

// The glow's 256 x 256 RGBA pixels: light grey, alpha 100 at pixel (128, 128)
// falling with the square of the distance to 0 at 128 pixels and beyond.
void buildGlowPixels(uint8_t* rgbaOut);

}  // namespace visuals
