// The frame economies' layers.
#include "visuals/frame_economies.h"

#include "platform/saved_layer.h"

namespace visuals {

// Each pointer is nulled once its layer is destroyed, so a later call passes null rather than a
// destroyed layer.
void FrameEconomies::releaseLayers() {
    platform::destroySavedLayer(backgroundLayer);
    backgroundLayer = nullptr;
    platform::destroySavedLayer(spriteLayer);
    spriteLayer = nullptr;
}

}  // namespace visuals
