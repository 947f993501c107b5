// Fonts and off-screen text on GDI: AddFontResourceA, the WM_FONTCHANGE
// broadcast, and a memory device context with a compatible bitmap.
//
// The slide lines are code page 1251 bytes. Handed to TextOutA under
// DEFAULT_CHARSET they would be read in the system's ANSI code page, which
// turns the Cyrillic poem into Latin letters on every Windows not set to
// Cyrillic; they are converted from code page 1251 and drawn as wide text, so
// the poem reads the same on any system and with any font.
#include "platform/text.h"

#include <windows.h>

#include <cassert>
#include <new>

namespace platform {

int addFontResource(const char* fileName) { return AddFontResourceA(fileName); }

void broadcastFontChange() { SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }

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

TextSurface* createTextSurface(int32_t widthPx, int32_t heightPx) {
    assert(widthPx > 0 && heightPx > 0);
    auto* surface = new TextSurface;
    surface->widthPx = widthPx;
    surface->heightPx = heightPx;
    surface->screen = GetDC(nullptr);
    surface->memory = CreateCompatibleDC(surface->screen);
    surface->bitmap = CreateCompatibleBitmap(surface->screen, widthPx, heightPx);
    surface->originalBitmap = SelectObject(surface->memory, surface->bitmap);
    RECT all = {0, 0, widthPx, heightPx};
    FillRect(surface->memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(surface->memory, TRANSPARENT);
    return surface;
}

void destroyTextSurface(TextSurface* surface) {
    if (!surface) return;
    // GDI objects are deleted only once nothing holds them selected.
    if (surface->originalFont) SelectObject(surface->memory, surface->originalFont);
    if (surface->font) DeleteObject(surface->font);
    SelectObject(surface->memory, surface->originalBitmap);
    DeleteObject(surface->bitmap);
    DeleteDC(surface->memory);
    ReleaseDC(nullptr, surface->screen);
    delete surface;
}

bool selectFont(TextSurface* surface, const FontRequest& request) {
    assert(surface);
    // The font asks for the Cyrillic character set, so that the font mapper
    // picks a face with Cyrillic letters when the companion face is missing;
    // drawText converts the lines itself, whatever code page the font has.
    HFONT font = CreateFontA(request.height, 0, request.escapement, 0, request.weight, FALSE, FALSE, FALSE,
                             RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                             request.faceName);
    if (!font) return false;
    HGDIOBJ previous = SelectObject(surface->memory, font);
    if (!surface->originalFont) surface->originalFont = previous;
    if (surface->font) DeleteObject(surface->font);
    surface->font = font;
    return true;
}

void setTextColor(TextSurface* surface, uint8_t red, uint8_t green, uint8_t blue) {
    assert(surface);
    SetTextColor(surface->memory, RGB(red, green, blue));
}

void drawText(TextSurface* surface, int32_t x, int32_t y, const char* bytes, int32_t lengthBytes) {
    assert(surface);
    if (!bytes || lengthBytes <= 0) return;
    // A single-byte code page: one wide character a byte. The slides' lines
    // are short; a longer one goes through a heap buffer.
    wchar_t onStack[256];
    wchar_t* wide = lengthBytes <= 256 ? onStack : new (std::nothrow) wchar_t[size_t(lengthBytes)];
    if (!wide) return;
    const int count = MultiByteToWideChar(1251, 0, bytes, lengthBytes, wide, lengthBytes);
    if (count > 0) TextOutW(surface->memory, x, y, wide, count);
    if (wide != onStack) delete[] wide;
}

void readBottomUp(const TextSurface* surface, uint8_t* bgrOut) {
    assert(surface && bgrOut);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = surface->widthPx;
    info.bmiHeader.biHeight = surface->heightPx;  // positive: bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // GetDIBits wants the bitmap selected into no device context while it reads.
    SelectObject(surface->memory, surface->originalBitmap);
    GetDIBits(surface->memory, surface->bitmap, 0, UINT(surface->heightPx), bgrOut, &info, DIB_RGB_COLORS);
    SelectObject(surface->memory, surface->bitmap);
}

}  // namespace platform
