// Where the show keeps to OpenGL 1.1 (Windows' own GL, WebGL through the
// page's GL 1 emulation), no layer is saved: the show draws every layer into
// every frame.
#include "platform/saved_layer.h"

namespace platform {

SavedLayer* createSavedLayer(int32_t, int32_t) { return nullptr; }
void destroySavedLayer(SavedLayer*) {}
bool beginDrawingLayer(SavedLayer*) { return false; }
void endDrawingLayer(SavedLayer*) {}
void copyLayerToFrame(SavedLayer*, int32_t, int32_t) {}
bool beginAccumulatingLayer(SavedLayer*) { return false; }
void bindLayerTexture(SavedLayer*) {}

}  // namespace platform
