// Stand-in until the picture and the glow are made: no texture is built, so the
// quads that use them are drawn in their plain colour.
#include "visuals/background.h"

namespace visuals {

void loadBackgroundTexture(uint32_t*) {}
void createGlowTexture(uint32_t*) {}

}  // namespace visuals
