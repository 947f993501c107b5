// The show window on SDL2: the display connection, the window in its two modes,
// and SDL's event queue read as the show's message queue.
#include "platform/window.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/sdl_window.h"
#include "platform/linux/termination.h"
#include "platform/message_queue.h"

namespace platform {
namespace {

// SDL's video subsystem and its event queue are one per process, and so is
// the show's window: the queue's reader (peekMessage, dispatchMessage) finds
// the window, its procedure and the posted quit here, not through an argument.
// SDL's queue holds the messages; ours, the quit request and the procedure.
std::string displayErrorText;
Window mainWindow;
MessageQueue queue;
bool terminationDelivered = false;
WindowFailure lastFailure = WindowFailure::none;

// An X server keeps a changed mode after the program that asked for it is gone
// (Windows undoes a temporary change itself), so the desktop's mode is put back
// on every way out: a normal return, exit() from a library, or exitProcess.
void restoreDisplay() { SDL_Quit(); }

// The drawable can differ from the window's logical size (scaling, or no window
// manager on Xvfb); the viewport has to match the drawable.
void drawableSize(SDL_Window* window, int32_t& width, int32_t& height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    width = w;
    height = h;
}

// Every SDL event is one message, so that "one message per pass" holds as on
// Windows; the ones the show does not react to come out as `other`.
WindowMessage translate(const SDL_Event& event) {
    WindowMessage message;
    message.native[0] = event.type;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        message.native[1] = event.window.event;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            message.kind = MessageKind::size;
            if (mainWindow.sdl) drawableSize(mainWindow.sdl, message.width, message.height);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            message.kind = MessageKind::size;  // a minimised window reports 0 x 0
            break;
        case SDL_WINDOWEVENT_CLOSE:
            message.kind = MessageKind::close;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        message.kind = MessageKind::keyDown;
        message.key = event.key.keysym.sym == SDLK_ESCAPE ? keyEscape : int32_t(event.key.keysym.sym);
        break;
    case SDL_QUIT:
        // SDL's own end request (the session ending) is treated as the close
        // box, so it takes the same road through the window procedure.
        message.kind = MessageKind::close;
        break;
    default:
        break;
    }
    return message;
}

}  // namespace

bool openDisplay(DisplayTarget target) {
    // Before SDL starts: from here on a signal must put the display back.
    termination::install();
    if (target == DisplayTarget::offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        // Without this SDL falls back silently to its offscreen driver when there
        // is no display, and the show would run with nothing to be seen. Wayland
        // is tried only where a compositor announces itself: probing it
        // elsewhere prints noise of its own.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        displayErrorText = SDL_GetError();
        return false;
    }
    static bool restoreRegistered = false;
    if (!restoreRegistered) {
        std::atexit(restoreDisplay);
        restoreRegistered = true;
    }
    return true;
}

const char* displayError() { return displayErrorText.c_str(); }

Window* createWindow(const WindowRequest& request) {
    lastFailure = WindowFailure::windowRefused;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    int w = request.clientWidth;
    int h = request.clientHeight;

    SDL_DisplayMode wanted{};
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    switch (request.placement) {
    case WindowPlacement::framed:
        flags |= SDL_WINDOW_RESIZABLE;
        break;
    case WindowPlacement::fullscreen: {
        // The display must offer the size itself, at 32 bits a pixel; anything
        // else is a refusal, with the display and the cursor left as they are.
        SDL_DisplayMode want{SDL_PIXELFORMAT_RGB888, w, h, 0, nullptr};
        if (!SDL_GetClosestDisplayMode(0, &want, &wanted) || wanted.w != w || wanted.h != h ||
            SDL_BYTESPERPIXEL(wanted.format) != 4) {
            lastFailure = WindowFailure::modeRefused;
            return nullptr;
        }
        flags |= SDL_WINDOW_FULLSCREEN;
        SDL_ShowCursor(SDL_DISABLE);
        break;
    }
    case WindowPlacement::desktop: {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return nullptr;
        w = desktop.w;
        h = desktop.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_ShowCursor(SDL_DISABLE);
        break;
    }
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Offscreen frames are only read back, four bytes a pixel: from a surface
    // with alpha that is a plain copy, where without it Mesa writes every
    // pixel's fourth byte. No colour changes; a window keeps its plain visual.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, offscreen ? 8 : 0);

    SDL_Window* window = SDL_CreateWindow(request.title, 0, 0, w, h, flags);
    if (!window) return nullptr;
    if (request.placement == WindowPlacement::fullscreen && SDL_SetWindowDisplayMode(window, &wanted) != 0) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    mainWindow.sdl = window;
    mainWindow.surface.sdl = window;
    queue.setProcedure(request.procedure, request.procedureContext);
    lastFailure = WindowFailure::none;

    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);

    // Windows sends the messages of window creation to the procedure at once;
    // the same happens here to what SDL queued meanwhile.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        dispatchMessage(translate(event));
    }
    return &mainWindow;
}

WindowFailure windowFailure() { return lastFailure; }

void getClientSize(Window* window, int32_t& width, int32_t& height) {
    width = height = 0;
    if (window && window->sdl) drawableSize(window->sdl, width, height);
}

bool peekMessage(WindowMessage& message) {
    // SIGINT or SIGTERM takes the close box's road, once: the loop ends through
    // its usual teardown, and the process then ends as the signal would.
    if (termination::requested() && !terminationDelivered) {
        terminationDelivered = true;
        message = WindowMessage{};
        message.kind = MessageKind::close;
        return true;
    }
    SDL_Event event;
    if (SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event)) {
        message = translate(event);
        return true;
    }
    return queue.takeQuit(message);
}

void dispatchMessage(const WindowMessage& message) {
    // SDL has no default handling to fall back on: what the procedure declines
    // is simply dropped.
    queue.dispatch(message);
}

void postQuitMessage(int32_t) { queue.postQuit(); }

}  // namespace platform
