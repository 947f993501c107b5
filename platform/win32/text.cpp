// Text on GDI: AddFontResourceA with the WM_FONTCHANGE broadcast, and the
// off-screen bitmap the slides are drawn into (a memory DC compatible with the
// screen, CreateFontA, TextOut, GetDIBits 24-bit bottom-up).
//
// The slide lines are code page 1251 bytes. Handed to TextOutA under
// DEFAULT_CHARSET they would be read in the system's ANSI code page, which
// turns the Cyrillic poem into Latin letters on every Windows not set to
// Cyrillic; they are converted from code page 1251 and drawn as wide text, so
// the poem reads the same on any system.
#include "platform/text.h"

#include <windows.h>

#include <new>

namespace platform {

struct TextSurface {
    HDC screen = nullptr;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ originalBitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ originalFont = nullptr;
    int32_t widthPx = 0;
    int32_t heightPx = 0;
};

int addFontResource(const char* fileName) { return AddFontResourceA(fileName); }

void broadcastFontChange() { SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }

TextSurface* createTextSurface(int32_t widthPx, int32_t heightPx) {
    auto* surface = new (std::nothrow) TextSurface;
    if (surface == nullptr) return nullptr;
    surface->widthPx = widthPx;
    surface->heightPx = heightPx;
    surface->screen = GetDC(nullptr);
    surface->memory = CreateCompatibleDC(surface->screen);
    surface->bitmap = CreateCompatibleBitmap(surface->screen, widthPx, heightPx);
    surface->originalBitmap = SelectObject(surface->memory, surface->bitmap);
    RECT whole{0, 0, widthPx, heightPx};
    FillRect(surface->memory, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(surface->memory, TRANSPARENT);
    return surface;
}

void destroyTextSurface(TextSurface* surface) {
    if (surface == nullptr) return;
    if (surface->font != nullptr) {
        SelectObject(surface->memory, surface->originalFont);
        DeleteObject(surface->font);
    }
    SelectObject(surface->memory, surface->originalBitmap);
    DeleteObject(surface->bitmap);
    DeleteDC(surface->memory);
    ReleaseDC(nullptr, surface->screen);
    delete surface;
}

bool selectFont(TextSurface* surface, const FontRequest& request) {
    HFONT font = CreateFontA(request.height, 0, request.escapement, 0, request.weight, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                             request.faceName);
    if (font == nullptr) return false;
    HGDIOBJ previous = SelectObject(surface->memory, font);
    if (surface->font != nullptr) {
        DeleteObject(surface->font);
    } else {
        surface->originalFont = previous;
    }
    surface->font = font;
    return true;
}

void setTextColor(TextSurface* surface, uint8_t red, uint8_t green, uint8_t blue) {
    SetTextColor(surface->memory, RGB(red, green, blue));
}

void drawText(TextSurface* surface, int32_t x, int32_t y, const char* bytes, int32_t lengthBytes) {
    if (lengthBytes <= 0) return;
    // Code page 1251 is a single-byte code page: one wide character a byte.
    wchar_t stackLine[256];
    wchar_t* line = lengthBytes <= 256 ? stackLine : new (std::nothrow) wchar_t[size_t(lengthBytes)];
    if (line == nullptr) return;
    const int count = MultiByteToWideChar(1251, 0, bytes, lengthBytes, line, lengthBytes);
    if (count > 0) TextOutW(surface->memory, x, y, line, count);
    if (line != stackLine) delete[] line;
}

void readBottomUp(const TextSurface* surface, uint8_t* bgrOut) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = surface->widthPx;
    info.bmiHeader.biHeight = surface->heightPx;  // positive: bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // GetDIBits wants the bitmap out of every device context while it reads.
    SelectObject(surface->memory, surface->originalBitmap);
    GetDIBits(surface->memory, surface->bitmap, 0, UINT(surface->heightPx), bgrOut, &info, DIB_RGB_COLORS);
    SelectObject(surface->memory, surface->bitmap);
}

}  // namespace platform
