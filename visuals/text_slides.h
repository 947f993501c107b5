// The text slides: every line of the show rasterised once into textures.
#pragma once

namespace visuals {

struct Renderer;

// Builds the nine slides in their fixed order (credits, "presents", title, the
// five poem slides, closing) into the Renderer's fields. Needs the GL context.
void createTextSlides(Renderer& renderer);

}  // namespace visuals
