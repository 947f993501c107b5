// The two textures that are not text: the background picture and the soft glow
// the sprites are drawn with.
#pragma once

#include <cstdint>

namespace visuals {

// Both need the GL context current and store the new texture's name.
void loadBackgroundTexture(uint32_t* textureOut);
void createGlowTexture(uint32_t* textureOut);

}  // namespace visuals
