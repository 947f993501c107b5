// Fonts in a page: no system fonts exist, only the files the page's data
// package brings and the program registers. A face name is matched against
// their family names; any other name gets the first of them, as GDI's mapper
// hands out a substitute.
#include <cstring>
#include <string>
#include <vector>

#include "platform/freetype/font_lookup.h"
#include "platform/text.h"

#include FT_TRUETYPE_TABLES_H

namespace platform {
namespace {

struct RegisteredFace {
    FontFile file;
    std::string family;
};

// Fonts are registered for the process, as on the other systems, and looked up
// by family from any text surface.
std::vector<RegisteredFace> registered;

}  // namespace

int addFontResource(const char* fileName) {
    // Each start of the show registers the file again; once is enough.
    for (const RegisteredFace& face : registered) {
        if (face.file.path == fileName) return 1;
    }
    FT_Library library = freeTypeLibrary();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, fileName, 0, &face) != 0) return 0;
    RegisteredFace entry;
    entry.file.path = fileName;
    entry.family = face->family_name ? face->family_name : "";
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    entry.file.weight = os2 ? os2->usWeightClass : (face->style_flags & FT_STYLE_FLAG_BOLD ? 700 : 400);
    FT_Done_Face(face);
    registered.push_back(entry);
    return 1;
}

// The registration is the page's own: there is no one else to tell.
void broadcastFontChange() {}

bool findFontFile(const FontRequest& request, FontFile& found) {
    if (registered.empty()) return false;
    found = registered.front().file;
    for (const RegisteredFace& face : registered) {
        if (request.faceName && face.family == request.faceName) {
            found = face.file;
            break;
        }
    }
    return true;
}

}  // namespace platform
