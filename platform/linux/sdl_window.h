// The SDL window behind platform::Window, shared by the window and GL context
// services of the Linux backend.
#pragma once

#include <SDL.h>

namespace platform {

struct DeviceContext {
    SDL_Window* sdl = nullptr;
};

struct Window {
    SDL_Window* sdl = nullptr;
    DeviceContext surface;
};

}  // namespace platform
