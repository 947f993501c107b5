// Off-screen text on FreeType, placed and sized the way GDI places and sizes
// TextOutA output, so the slides look alike on every system. Which file holds
// a face is each system's own affair (font_lookup.h).
#include "platform/text.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <cstring>
#include <vector>

#include "platform/freetype/font_lookup.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace platform {

FT_Library freeTypeLibrary() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

namespace {

char32_t unicodeOf(uint8_t byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(codePage1251High[byte - 0x80]);
}

}  // namespace

struct TextSurface {
    int32_t widthPx = 0;
    int32_t heightPx = 0;
    std::vector<uint8_t> bgrTopDown;  // rows top first, 3 bytes a pixel
    uint8_t color[3] = {0, 0, 0};     // blue, green, red
    FT_Face face = nullptr;
    int32_t emPx = 0;
    int32_t ascentPx = 0;
    double escapementRadians = 0;
    bool synthesiseBold = false;
};

TextSurface* createTextSurface(int32_t widthPx, int32_t heightPx) {
    assert(widthPx > 0 && heightPx > 0);
    auto* surface = new TextSurface;
    surface->widthPx = widthPx;
    surface->heightPx = heightPx;
    surface->bgrTopDown.assign(size_t(widthPx) * size_t(heightPx) * 3, 0);
    return surface;
}

void destroyTextSurface(TextSurface* surface) {
    if (!surface) return;
    if (surface->face) FT_Done_Face(surface->face);
    delete surface;
}

bool selectFont(TextSurface* surface, const FontRequest& request) {
    assert(surface);
    FT_Library library = freeTypeLibrary();
    if (!library) return false;

    FontFile file;
    if (!findFontFile(request, file)) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.faceIndex, &face) != 0) return false;

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    const double winAscent = os2 ? os2->usWinAscent : face->ascender;
    const double winDescent = os2 ? os2->usWinDescent : -face->descender;
    int32_t emPx = request.height < 0 ? -request.height : 0;
    if (request.height > 0) {
        // A positive height asks for the cell (ascent + descent), not the em.
        emPx = int32_t(std::lround(request.height * unitsPerEm / (winAscent + winDescent)));
    } else if (request.height == 0) {
        emPx = 16;  // GDI's default size for a zero height
    }
    if (emPx < 1) emPx = 1;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(emPx)) != 0) {
        FT_Done_Face(face);
        return false;
    }

    if (surface->face) FT_Done_Face(surface->face);
    surface->face = face;
    surface->emPx = emPx;
    // The reference point is the top of the cell: the baseline lies the
    // Windows ascent below it, not the typographic one.
    surface->ascentPx = int32_t(std::lround(winAscent * emPx / unitsPerEm));
    surface->escapementRadians = request.escapement / 10.0 * std::numbers::pi / 180.0;
    // GDI thickens the strokes of a face lighter than semibold when bold is asked for.
    surface->synthesiseBold = request.weight >= 600 && file.weight < 600;
    return true;
}

void setTextColor(TextSurface* surface, uint8_t red, uint8_t green, uint8_t blue) {
    assert(surface);
    surface->color[0] = blue;
    surface->color[1] = green;
    surface->color[2] = red;
}

namespace {

// Transparent-mode anti-aliased text: the colour is laid over what is there
// in proportion to the glyph's coverage.
void blendCoverage(TextSurface& surface, const FT_Bitmap& bitmap, int32_t left, int32_t top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int32_t y = top + int32_t(row);
        if (y < 0 || y >= surface.heightPx) continue;
        const uint8_t* coverage = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int32_t x = left + int32_t(column);
            const unsigned a = coverage[column];
            if (x < 0 || x >= surface.widthPx || a == 0) continue;
            uint8_t* pixel = &surface.bgrTopDown[(size_t(y) * size_t(surface.widthPx) + size_t(x)) * 3];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = uint8_t((pixel[c] * (255 - a) + surface.color[c] * a + 127) / 255);
            }
        }
    }
}

}  // namespace

void drawText(TextSurface* surface, int32_t x, int32_t y, const char* bytes, int32_t lengthBytes) {
    assert(surface);
    FT_Face face = surface->face;
    if (!face || !bytes || lengthBytes <= 0) return;
    const double sinTheta = std::sin(surface->escapementRadians);
    const double cosTheta = std::cos(surface->escapementRadians);
    // In 26.6 pixels, y downwards.
    FT_Pos penX = FT_Pos(std::lround((x + surface->ascentPx * sinTheta) * 64));
    FT_Pos penY = FT_Pos(std::lround((y + surface->ascentPx * cosTheta) * 64));
    // FreeType's y axis points up, so counter-clockwise on screen is the
    // ordinary rotation matrix.
    FT_Matrix rotation;
    rotation.xx = FT_Fixed(std::lround(cosTheta * 65536));
    rotation.xy = FT_Fixed(std::lround(-sinTheta * 65536));
    rotation.yx = FT_Fixed(std::lround(sinTheta * 65536));
    rotation.yy = FT_Fixed(std::lround(cosTheta * 65536));
    const FT_Pos emboldenStrength = FT_MulDiv(surface->emPx, 64, 24);

    for (int32_t i = 0; i < lengthBytes; ++i) {
        const char32_t code = unicodeOf(uint8_t(bytes[i]));
        const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // Advances are whole pixels, as TextOutA's are.
        int32_t advancePx = int32_t((slot->advance.x + 32) >> 6);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (surface->synthesiseBold) {
                FT_Outline_Embolden(&slot->outline, emboldenStrength);
                advancePx += 1;
            }
            FT_Outline_Transform(&slot->outline, &rotation);
            const FT_Pos upY = -penY;
            FT_Outline_Translate(&slot->outline, penX & 63, upY & 63);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                blendCoverage(*surface, slot->bitmap, int32_t(penX >> 6) + slot->bitmap_left,
                              -int32_t(upY >> 6) - slot->bitmap_top);
            }
        } else if (surface->synthesiseBold) {
            advancePx += 1;
        }
        penX += FT_Pos(std::lround(advancePx * cosTheta * 64));
        penY -= FT_Pos(std::lround(advancePx * sinTheta * 64));
    }
}

void readBottomUp(const TextSurface* surface, uint8_t* bgrOut) {
    assert(surface && bgrOut);
    const size_t rowBytes = size_t(surface->widthPx) * 3;
    const size_t paddedRowBytes = (rowBytes + 3) & ~size_t(3);
    for (int32_t row = 0; row < surface->heightPx; ++row) {
        const uint8_t* source = &surface->bgrTopDown[size_t(surface->heightPx - 1 - row) * rowBytes];
        uint8_t* target = bgrOut + size_t(row) * paddedRowBytes;
        std::memcpy(target, source, rowBytes);
        std::memset(target + rowBytes, 0, paddedRowBytes - rowBytes);
    }
}

}  // namespace platform
