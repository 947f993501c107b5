// Stand-in until the slides are rasterised: every slide name stays 0 and the
// timeline's slides show as plain quads of their fading colour.
#include "visuals/text_slides.h"

namespace visuals {

void createTextSlides(Renderer&) {}

}  // namespace visuals
