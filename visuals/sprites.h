// The ten glowing sprites circling the lower-left corner.
#pragma once

namespace visuals {

struct Renderer;

// Draws the sprites' thirty parameters from the random generator, once.
void setUpSprites();
// Draws the ten sprites at the show time, in the current colour.
void drawSprites(Renderer& renderer, float showTime);

}  // namespace visuals
