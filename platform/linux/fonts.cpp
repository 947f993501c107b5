// Fonts on fontconfig: the companion font registered for this process alone,
// and a face name matched to a file the way GDI's mapper matches it.
#include <fontconfig/fontconfig.h>

#include "platform/freetype/font_lookup.h"
#include "platform/text.h"

namespace platform {

int addFontResource(const char* fileName) {
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(fileName)) ? 1 : 0;
}

// Application fonts are private to the process, so there is no one to tell.
void broadcastFontChange() {}

bool findFontFile(const FontRequest& request, FontFile& found) {
    // Matching never fails: a missing family comes back as fontconfig's
    // substitute, the way GDI's mapper hands out another face.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.faceName));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight > 0 ? request.weight : 400));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (file) {
        found.path = reinterpret_cast<const char*>(file);
        found.faceIndex = index;
        found.weight = FcWeightToOpenType(weight);
    }
    FcPatternDestroy(match);
    return file != nullptr;
}

}  // namespace platform
