// PNG writing with libpng. No time or text chunks are written, so the same
// pixels give the same file. A large picture takes seconds to compress: an
// end request stops it between rows, the file then unfinished.
#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/linux/termination.h"

namespace platform {
namespace {

// The caller says what failed, with the system's reason; libpng's own words
// ("Write Error") would only stand beside it.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePngFile(const char* path, int32_t width, int32_t height, const uint8_t* rgbRows) {
    if (width <= 0 || height <= 0 || !rgbRows) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        if (termination::requested()) png_error(png, "interrupted");
        png_write_row(png, const_cast<png_bytep>(rgbRows + size_t(y) * size_t(width) * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace platform
