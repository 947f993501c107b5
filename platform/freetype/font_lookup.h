// The seam between the FreeType text surfaces and each system's way of finding
// a font file for a face name: fontconfig on Linux, the page's own files in a
// browser.
#pragma once

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/text.h"

namespace platform {

// The process's one FreeType instance; null when FreeType cannot start.
FT_Library freeTypeLibrary();

struct FontFile {
    std::string path;
    int faceIndex = 0;
    int weight = 400;  // the face's own weight, on the OpenType scale (700 bold)
};

// The file of the face that best matches the request. A face that is not
// installed gets a substitute, as GDI's mapper gives one; false only when there
// is no font at all.
bool findFontFile(const FontRequest& request, FontFile& found);

}  // namespace platform
