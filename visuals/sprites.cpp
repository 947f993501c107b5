// The sprites: a glow disc the size of the whole view on a circular path
// about the bottom-left corner, ten of them, each with its own pace.
#include "visuals/sprites.h"

#include <cmath>

#include "platform/gl.h"
#include "visuals/random.h"
#include "visuals/renderer.h"

namespace visuals {

namespace {

// The show's arithmetic is single precision at these points; the volatile
// store keeps the optimiser from carrying the extra bits along.
float toSingle(double value) {
    volatile float rounded = float(value);
    return rounded;
}

// Not pi to full precision: the show's constant, in single precision.
constexpr float piApprox = 3.14159f;

}  // namespace

void Sprites::setUpSprites(RandomGenerator& random) {
    // Thirty draws in this order: all phases, all speeds, all scales.
    for (float& phase : spritePhase)
        phase = toSingle(double(toSingle(random.nextRandom())) * double(piApprox) * 2.0);
    for (float& speed : spriteSpeed) speed = toSingle(double(toSingle(random.nextRandom())) * 4.0);
    for (float& scale : spriteScale) scale = toSingle(double(toSingle(random.nextRandom())) * 1.0 + 0.25);
}

SpriteOffset Sprites::spriteOffset(std::size_t i, float showTime) const {
    const float theta = toSingle(double(showTime) * double(spriteSpeed[i]) + double(spritePhase[i]));
    const float sinTheta = toSingle(std::sin(double(theta)));
    const float cosTheta = toSingle(std::cos(double(theta)));
    return {toSingle(double(sinTheta) * double(spriteScale[i]) - 1.0),
            toSingle(double(cosTheta) * double(spriteScale[i]) - 1.0)};
}

void drawSprites(Renderer& renderer, const Sprites& sprites, float showTime) {
    renderer.orthoUnit();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, renderer.textures.glow);
    // In the sprites' layer, a sixteenth of the pixels, the quads are drawn
    // whole; in the frame, only where the glow can show.
    const bool layered = renderer.beginSpriteLayer();
    for (std::size_t i = 0; i < spriteCount; ++i) {
        glPushMatrix();
        const SpriteOffset offset = sprites.spriteOffset(i, showTime);
        glTranslatef(offset.x, offset.y, 0.0f);
        // Each sprite is 2 x 2, as large as the view, the disc filling it.
        glScalef(2.0f, 2.0f, 2.0f);
        if (layered) {
            renderer.drawUnitQuad();
        } else {
            // Its texture coordinates run 0..1 from offset - 1 to offset + 1 in
            // the -1..1 view: in pixels, from offset x width / 2, one view across.
            const float w = float(renderer.surface.width);
            const float h = float(renderer.surface.height);
            const QuadPlacement quad{offset.x * w * 0.5f, w, offset.y * h * 0.5f, h};
            renderer.drawCovered(renderer.textures.glowCoverage, quad, [&renderer] { renderer.drawUnitQuad(); });
        }
        glPopMatrix();
    }
    if (layered) renderer.laySpriteLayer();
    // Nothing is restored: blending, the glow texture and the unit projection
    // stay for whatever the frame draws next.
}

}  // namespace visuals
