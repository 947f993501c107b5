// Whether the companion font will serve, judged by FreeType: its face's name
// and an outline for every character the slides set.
#include <cstdio>
#include <cstring>

#include "platform/companion_files.h"
#include "platform/freetype/font_lookup.h"

namespace platform {
namespace {

// Blank where it is drawn: no outline is expected of it.
bool isBlank(char32_t code) { return code <= 0x20 || code == 0xA0; }

std::string letter(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

// Why the face cannot set the text; empty when it can.
std::string unusableBecause(FT_Face face, const char* faceName, const char* text, size_t textBytes) {
    // A font cut short before its name table comes up nameless, and
    // fontconfig would then hand out another face in its place.
    if (!face->family_name) return "cannot be used: it names no face (cut short?); the slides need " + std::string(faceName);
    if (std::strcmp(face->family_name, faceName) != 0) {
        return "cannot be used: its face is " + std::string(face->family_name) + ", not " + faceName;
    }
    bool checked[256] = {};
    for (size_t i = 0; i < textBytes; ++i) {
        const uint8_t byte = uint8_t(text[i]);
        if (checked[byte]) continue;
        checked[byte] = true;
        const char32_t code = byte < 0x80 ? char32_t(byte) : char32_t(codePage1251High[byte - 0x80]);
        if (isBlank(code)) continue;
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph == 0) return "cannot be used: it has no letter " + letter(code);
        // Unscaled and unhinted: only whether there is an outline matters.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) {
            return "cannot be used: its letter " + letter(code) + " does not load (cut short?)";
        }
        // Glyphs that lie beyond the end of a file cut short come out empty,
        // without an error.
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) {
            return "cannot be used: its letter " + letter(code) + " is empty (cut short?)";
        }
    }
    return "";
}

}  // namespace

bool checkCompanionFont(const CompanionFile& font, const char* faceName, const char* text, size_t textBytes,
                        std::string& problem) {
    FT_Library library = freeTypeLibrary();
    if (!library) {
        problem = "cannot be read: FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, font.openPath.c_str(), 0, &face) != 0) {
        problem = "cannot be used: it is not a font";
        return false;
    }
    problem = unusableBecause(face, faceName, text, textBytes);
    FT_Done_Face(face);
    return problem.empty();
}

}  // namespace platform
