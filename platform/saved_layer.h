// Layers of the frame kept in memory of the GL's own. One that stays the same
// from frame to frame (the opaque photograph) is drawn once and copied into
// each frame: on a software rasteriser the copy is a memory copy where drawing
// the picture again samples and writes every pixel. One drawn afresh for each
// frame (the sprites) can be smaller than the frame and laid over it.
#pragma once

#include <cstdint>

namespace platform {

struct SavedLayer;

// A layer of the size, for the context current on this thread. Null where the
// GL has no framebuffer objects to keep it in, or no memory: the caller then
// draws the layer into every frame itself.
SavedLayer* createSavedLayer(int32_t width, int32_t height);
// Null is allowed. Needs the layer's context current.
void destroySavedLayer(SavedLayer* layer);

// Between the two, drawing goes into the layer, whose lower-left corner is the
// origin of the viewport; afterwards it goes to the frame again. False when
// the layer cannot be drawn into; the drawing then went nowhere.
// The layer is kept upside down, its first row the frame's top row as a
// window's rows lie in memory, so that the copy needs no flip: draw it with
// the projection turned upside down.
bool beginDrawingLayer(SavedLayer* layer);
void endDrawingLayer(SavedLayer* layer);

// Replaces the frame's pixels from (left, bottom) over the layer's size with
// the layer's, unblended, whatever the scissor says.
void copyLayerToFrame(SavedLayer* layer, int32_t left, int32_t bottom);

// Like beginDrawingLayer, for a layer drawn the right way up and laid over the
// frame as premultiplied colour: cleared to transparent, all of it whatever the
// scissor says, and from here until
// the caller sets the blend function again, colour blends by the source alpha
// as before while alpha accumulates, so that the layer's alpha says how much
// of what lies under it is covered.
bool beginAccumulatingLayer(SavedLayer* layer);
// The layer as the bound texture, filtered bilinearly and clamped at its
// edges, for a quad blended with glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
void bindLayerTexture(SavedLayer* layer);

}  // namespace platform
