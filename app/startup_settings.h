// StartupSettings and the display-mode tables: what the viewer chose before the
// show, read by the window set-up and the music start.
#pragma once

#include <cstdint>

namespace app {

struct StartupSettings {
    int32_t modeIndex = 0;     // 0..4 into the mode tables
    bool fullscreen = false;
    bool soundEnabled = true;
};

inline constexpr int32_t modeCount = 5;
inline constexpr const char* modeNames[modeCount] = {"640x480", "800x600", "1024x768", "1152x864", "1280x1024"};
inline constexpr int32_t modeWidths[modeCount] = {640, 800, 1024, 1152, 1280};
inline constexpr int32_t modeHeights[modeCount] = {480, 600, 768, 864, 1024};

}  // namespace app
