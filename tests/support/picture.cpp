// PNG reading with libpng's simplified API.
#include "tests/support/picture.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace testsupport {

Picture readPng(const std::string& path) {
    Picture picture;
    png_image image{};
    // The simplified API needs the version set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Asking for RGB makes libpng convert any stored format to three bytes per pixel, the layout
    // Picture::at indexes; the buffer size is computed only after this.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        // On failure the pixels are cleared, and width and height stay 0.
        picture.rgb.clear();
        return picture;
    }
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
