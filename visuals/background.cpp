// The background photograph, decoded from the embedded JPEG, and the computed
// glow disc.
#include "visuals/background.h"

#include <cstddef>

#include "platform/gl.h"
#include "platform/memory.h"
#include "platform/resources.h"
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

PictureLoad loadBackgroundTexture(uint32_t* textureOut) {
    const platform::ResourceBytes picture = platform::findResource(backgroundResourceId);
    DecodedPicture decoded;
    if (picture.data &&
        decodePictureBottomUp(picture.data, picture.size, backgroundSizePx, backgroundSizePx, 3, decoded)) {
        uploadLinear(textureOut, GL_RGB, GLsizei(backgroundSizePx), GLsizei(backgroundSizePx), decoded.pixels);
        platform::shellFree(decoded.pixels);
        return {};
    }
    // A picture of another shape cannot go through the fixed-size upload.
    PictureLoad load;
    if (!picture.data) {
        load.outcome = PictureLoad::Outcome::missing;
    } else {
        load.outcome = PictureLoad::Outcome::wrongShape;
        load.width = decoded.width;
        load.height = decoded.height;
        load.components = decoded.components;
    }
    const uint8_t darkGrey[4] = {43, 41, 46, 0};
    uploadLinear(textureOut, GL_RGB, 1, 1, darkGrey);
    return load;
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
