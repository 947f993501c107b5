// The show window in a browser: the page's canvas, covering the page (or the
// screen in fullscreen), and the page's key, size and fullscreen events queued
// as the show's messages.
#include "platform/window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/message_queue.h"
#include "platform/web/page_window.h"

namespace platform {

struct Window {
    bool open = false;
    bool fullscreenAsked = false;
    bool fullscreenEntered = false;
};

namespace {

constexpr const char* canvasSelector = "#canvas";
constexpr const char* showSelector = "#show";
constexpr int32_t domKeyEscape = 27;

// The page's event callbacks are registered once, for the page's life, and the
// loop's reader takes no window: the one canvas window and its queue (with the
// procedure) live here for both.
Window pageWindow;
MessageQueue queue;
bool eventsRegistered = false;

// The canvas's drawing buffer follows its size on the page in device pixels,
// so the show is drawn as sharp as the screen allows.
void fitCanvasToPage(int32_t& width, int32_t& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvasSelector, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = int32_t(std::lround(cssWidth * ratio));
    height = int32_t(std::lround(cssHeight * ratio));
    emscripten_set_canvas_element_size(canvasSelector, width, height);
}

void queueSize() {
    WindowMessage message;
    message.kind = MessageKind::size;
    fitCanvasToPage(message.width, message.height);
    queue.push(message);
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (!pageWindow.open) return EM_FALSE;
    WindowMessage message;
    message.kind = MessageKind::keyDown;
    message.key = event->keyCode == domKeyEscape ? keyEscape : int32_t(event->keyCode);
    queue.push(message);
    // Only Escape is the show's; the browser keeps every other key.
    return event->keyCode == domKeyEscape ? EM_TRUE : EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (pageWindow.open) queueSize();
    return EM_FALSE;
}

EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
    if (!pageWindow.open) return EM_FALSE;
    if (event->isFullscreen) {
        pageWindow.fullscreenEntered = true;
    } else if (pageWindow.fullscreenEntered) {
        // The browser takes the viewer's Escape for itself to leave fullscreen,
        // and the page never sees the key: leaving is the viewer's way out of
        // the show, as the close box is.
        WindowMessage message;
        message.kind = MessageKind::close;
        queue.push(message);
    }
    queueSize();
    return EM_FALSE;
}

}  // namespace

bool openDisplay(DisplayTarget) {
    if (!eventsRegistered) {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyDown);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
        emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                                 onFullscreenChange);
        eventsRegistered = true;
    }
    return true;
}

const char* displayError() { return ""; }

Window* createWindow(const WindowRequest& request) {
    // The page, not the request, sets the size: the show is letterboxed in it.
    web::showCanvas();
    pageWindow = Window{};
    pageWindow.open = true;
    queue.clear();
    queue.setProcedure(request.procedure, request.procedureContext);
    if (request.placement != WindowPlacement::framed) {
        // Called from the click on "Action", which is the gesture a browser
        // wants before it grants fullscreen. A refusal leaves the show on the
        // page, at the page's size, which is what the viewer still sees.
        pageWindow.fullscreenAsked =
            emscripten_request_fullscreen(showSelector, EM_FALSE) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    return &pageWindow;
}

WindowFailure windowFailure() { return WindowFailure::none; }

void getClientSize(Window* window, int32_t& width, int32_t& height) {
    width = height = 0;
    if (window && window->open) emscripten_get_canvas_element_size(canvasSelector, &width, &height);
}

bool peekMessage(WindowMessage& message) { return queue.take(message); }

void dispatchMessage(const WindowMessage& message) {
    // The page has no default handling: what the procedure declines is dropped.
    queue.dispatch(message);
}

void postQuitMessage(int32_t) { queue.postQuit(); }

namespace web {

void pageCanvasSize(int32_t& width, int32_t& height) { fitCanvasToPage(width, height); }

void showCanvas() {
    EM_ASM({
        document.getElementById('form').hidden = true;
        document.getElementById('show').hidden = false;
    });
    int32_t width = 0, height = 0;
    fitCanvasToPage(width, height);
}

void closeShowWindow() {
    if (pageWindow.fullscreenAsked || pageWindow.fullscreenEntered) emscripten_exit_fullscreen();
    pageWindow = Window{};
    queue.clear();
    EM_ASM({
        document.getElementById('show').hidden = true;
        document.getElementById('form').hidden = false;
    });
}

}  // namespace web

}  // namespace platform
