// The show window on USER32: the "demo" class, the display-mode switch for
// fullscreen, the window procedure and the polling message queue.
#include "platform/window.h"

#include <windows.h>

namespace platform {

namespace {

// USER32 calls the class's window procedure with the window's handle alone:
// the show's procedure and its context wait here for the messages that arrive
// during CreateWindowExA, before anything could be attached to the window.
WindowProcedure showProcedure = nullptr;
void* showProcedureContext = nullptr;
WindowFailure lastFailure = WindowFailure::none;

constexpr char className[] = "demo";

WindowMessage translate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowMessage translated;
    translated.native[0] = reinterpret_cast<uintptr_t>(window);
    translated.native[1] = message;
    translated.native[2] = uintptr_t(wParam);
    translated.native[3] = uintptr_t(lParam);
    switch (message) {
    case WM_SIZE:
        translated.kind = MessageKind::size;
        translated.width = LOWORD(lParam);
        translated.height = HIWORD(lParam);
        break;
    case WM_KEYDOWN:
        translated.kind = MessageKind::keyDown;
        translated.key = int32_t(wParam);
        break;
    case WM_CLOSE:
        translated.kind = MessageKind::close;
        break;
    case WM_DESTROY:
        translated.kind = MessageKind::destroy;
        break;
    case WM_QUIT:
        translated.kind = MessageKind::quit;
        break;
    default:
        break;
    }
    return translated;
}

// Every message the show handles is answered with 0; the rest go to the default.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (showProcedure != nullptr && showProcedure(showProcedureContext, translate(window, message, wParam, lParam))) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerShowClass(HINSTANCE instance, int32_t iconResource) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconResource));
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;
    return RegisterClassA(&windowClass) != 0;
}

}  // namespace

bool openDisplay(DisplayTarget target) {
    // Windows always has its desktop; frame snapshots without one are the
    // Linux build's business.
    return target == DisplayTarget::screen;
}

const char* displayError() { return "frame snapshots without a display are made by the Linux build"; }

Window* createWindow(const WindowRequest& request) {
    lastFailure = WindowFailure::windowRefused;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RECT rectangle{0, 0, request.clientWidth, request.clientHeight};
    showProcedure = request.procedure;
    showProcedureContext = request.procedureContext;
    // A second window (the desktop-covering one after a refused mode) reuses
    // the class registered for the first.
    static bool classRegistered = false;
    if (!classRegistered && !registerShowClass(instance, request.iconResource)) return nullptr;
    classRegistered = true;

    DWORD style = 0;
    DWORD extendedStyle = 0;
    switch (request.placement) {
    case WindowPlacement::fullscreen: {
        // A temporary change (CDS_FULLSCREEN), never stored in the system's settings.
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmBitsPerPel = 32;
        mode.dmPelsWidth = DWORD(request.clientWidth);
        mode.dmPelsHeight = DWORD(request.clientHeight);
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            lastFailure = WindowFailure::modeRefused;
            return nullptr;
        }
        ShowCursor(FALSE);
        style = WS_POPUP;
        extendedStyle = WS_EX_APPWINDOW;
        break;
    }
    case WindowPlacement::desktop:
        // The pop-up covers the primary monitor at the size it already has.
        rectangle.right = GetSystemMetrics(SM_CXSCREEN);
        rectangle.bottom = GetSystemMetrics(SM_CYSCREEN);
        ShowCursor(FALSE);
        style = WS_POPUP;
        extendedStyle = WS_EX_APPWINDOW;
        break;
    case WindowPlacement::framed:
        style = WS_OVERLAPPEDWINDOW;
        extendedStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        break;
    }
    // The framed window grows by its frame and caption, so the client area is
    // exactly the requested size; the pop-up's rectangle stays as it is.
    AdjustWindowRectEx(&rectangle, style, FALSE, extendedStyle);

    HWND window = CreateWindowExA(extendedStyle, className, request.title,
                                  style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                  rectangle.right - rectangle.left, rectangle.bottom - rectangle.top,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    lastFailure = WindowFailure::none;
    SetForegroundWindow(window);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    return reinterpret_cast<Window*>(window);
}

WindowFailure windowFailure() { return lastFailure; }

void getClientSize(Window* window, int32_t& width, int32_t& height) {
    RECT client{};
    if (window == nullptr || !GetClientRect(reinterpret_cast<HWND>(window), &client)) client = RECT{};
    width = client.right - client.left;
    height = client.bottom - client.top;
}

bool peekMessage(WindowMessage& message) {
    MSG removed{};
    if (!PeekMessageA(&removed, nullptr, 0, 0, PM_REMOVE)) return false;
    message = translate(removed.hwnd, removed.message, removed.wParam, removed.lParam);
    return true;
}

void dispatchMessage(const WindowMessage& message) {
    MSG native{};
    native.hwnd = reinterpret_cast<HWND>(message.native[0]);
    native.message = UINT(message.native[1]);
    native.wParam = WPARAM(message.native[2]);
    native.lParam = LPARAM(message.native[3]);
    native.time = DWORD(GetMessageTime());
    const DWORD position = GetMessagePos();
    native.pt.x = static_cast<short>(LOWORD(position));
    native.pt.y = static_cast<short>(HIWORD(position));
    TranslateMessage(&native);
    DispatchMessageA(&native);
}

void postQuitMessage(int32_t exitCode) { PostQuitMessage(exitCode); }

}  // namespace platform
