// The background photograph, decoded from the embedded JPEG, with the start-up
// gate on the file "donotdelete"; and the computed glow disc.
#include "visuals/background.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/gl.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "visuals/picture_decoder.h"

namespace visuals {

namespace {

void uploadLinear(uint32_t* textureOut, GLint format, GLsizei widthPx, GLsizei heightPx, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    *textureOut = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, format, widthPx, heightPx, 0, GLenum(format), GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

void loadBackgroundTexture(uint32_t* textureOut) {
    // The marker is only opened, never read, and stays open for the life of
    // the process. Without it the show quits as soon as its loop runs, but
    // every texture is still built first.
    if (!std::fopen("donotdelete", "rb")) {
        // The box keeps its words; whoever reads the terminal learns what to do.
        std::error_code error;
        std::fprintf(stderr, "morrowfade: the marker file donotdelete is missing from %s\n",
                     std::filesystem::current_path(error).string().c_str());
        platform::messageBox("Give me some file for food =)", "Zarvo system message");
        platform::postQuitMessage(0);
    }

    const platform::ResourceBytes picture = platform::findResource(backgroundResourceId);
    DecodedPicture decoded;
    if (picture.data &&
        decodePictureBottomUp(picture.data, picture.size, backgroundSizePx, backgroundSizePx, 3, decoded)) {
        uploadLinear(textureOut, GL_RGB, GLsizei(backgroundSizePx), GLsizei(backgroundSizePx), decoded.pixels);
        platform::shellFree(decoded.pixels);
        return;
    }
    // A picture of another shape cannot go through the fixed-size upload. Say
    // so, and leave a texture of the backdrop's dark grey so that the frames
    // that show the picture stay dark instead of turning white.
    char message[160];
    if (!picture.data) {
        std::snprintf(message, sizeof message, "The background picture (resource %d) is missing.",
                      int(backgroundResourceId));
    } else {
        std::snprintf(message, sizeof message,
                      "The background picture is %ux%u with %u components; it must be %ux%u RGB. "
                      "It is not shown.",
                      unsigned(decoded.width), unsigned(decoded.height), unsigned(decoded.components),
                      unsigned(backgroundSizePx), unsigned(backgroundSizePx));
    }
    platform::messageBox(message, "Zarvo system message");
    const uint8_t darkGrey[4] = {43, 41, 46, 0};
    uploadLinear(textureOut, GL_RGB, 1, 1, darkGrey);
}

void buildGlowPixels(uint8_t* rgbaOut) {
    for (int32_t y = 0; y < glowSizePx; ++y) {
        for (int32_t x = 0; x < glowSizePx; ++x) {
            const int32_t distanceSquared = (x - 128) * (x - 128) + (y - 128) * (y - 128);
            // Every quantity here is exact in single precision, so the
            // truncation gives the same alpha on every compiler.
            float v = 1.0f - float(distanceSquared) / 16384.0f;
            if (v < 0.0f) v = 0.0f;
            if (v > 1.0f) v = 1.0f;
            uint8_t* pixel = rgbaOut + (std::size_t(y) * glowSizePx + std::size_t(x)) * 4;
            pixel[0] = 200;
            pixel[1] = 200;
            pixel[2] = 200;
            pixel[3] = uint8_t(int32_t(v * 100.0f));
        }
    }
}

void createGlowTexture(uint32_t* textureOut, TextureCoverage* coverageOut) {
    auto* pixels = static_cast<uint8_t*>(platform::shellAlloc(std::size_t(glowSizePx) * glowSizePx * 4));
    if (!pixels) return;
    buildGlowPixels(pixels);
    uploadLinear(textureOut, GL_RGBA, glowSizePx, glowSizePx, pixels);
    // Strips of 8 rows follow the disc's round edge closely: of the square,
    // 81% is drawn where the disc itself is 79%.
    if (coverageOut != nullptr) *coverageOut = findCoverage(pixels, glowSizePx, glowSizePx, 8);
    platform::shellFree(pixels);
}

}  // namespace visuals
