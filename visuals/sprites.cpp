// Stand-in until the sprites exist: no parameters are drawn and nothing is
// drawn for them.
#include "visuals/sprites.h"

namespace visuals {

void setUpSprites() {}
void drawSprites(Renderer&, float) {}

}  // namespace visuals
