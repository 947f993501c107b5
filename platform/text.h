// Off-screen text: registering a font file and drawing lines of code page 1251
// bytes into a 24-bit bitmap with the rules of GDI's CreateFontA and TextOutA.
#pragma once

#include <cstdint>

namespace platform {

// Makes a font file from the working directory available to this process only,
// as AddFontResourceA does; the result is the number of faces added (0: none).
int addFontResource(const char* fileName);
// Tells the running programs that the set of fonts changed.
void broadcastFontChange();

// The CreateFontA arguments the show varies. `height` < 0 is the em size in
// pixels, > 0 the cell height; `escapement` is in tenths of a degree,
// counter-clockwise; `weight` 700 is bold. Anti-aliased, default character set.
struct FontRequest {
    int32_t height = 0;
    int32_t escapement = 0;
    int32_t weight = 400;
    const char* faceName = "";
};

// A memory bitmap with a font selected into it, like a GDI memory device
// context. Freshly created it is black, 24 bits a pixel.
struct TextSurface;

TextSurface* createTextSurface(int32_t widthPx, int32_t heightPx);
void destroyTextSurface(TextSurface* surface);

// A face that is not installed is replaced by the system's substitute, as
// GDI's font mapper does; false only when no face at all can be opened.
bool selectFont(TextSurface* surface, const FontRequest& request);

void setTextColor(TextSurface* surface, uint8_t red, uint8_t green, uint8_t blue);

// TextOutA with transparent background and the default alignment: (x, y) is
// the top-left corner of the first character cell, y downwards. The bytes
// are code page 1251; no kerning; what falls outside the bitmap is clipped.
void drawText(TextSurface* surface, int32_t x, int32_t y, const char* bytes, int32_t lengthBytes);

// GetDIBits with 24 bits a pixel and a positive height: blue, green, red,
// bottom row first, rows padded to 4 bytes.
void readBottomUp(const TextSurface* surface, uint8_t* bgrOut);

// Code page 1251 bytes 0x80..0xFF as Unicode (0x98 has no character: 0).
inline constexpr char16_t codePage1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace platform
