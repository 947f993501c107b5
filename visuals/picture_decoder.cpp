// The background's decode: libjpeg with the standard error manager and our
// memory source, straight from the embedded bytes.
#include "visuals/picture_decoder.h"

#include "platform/memory.h"
#include "visuals/jpeg_memory_source.h"

namespace visuals {

bool decodePictureBottomUp(const uint8_t* data, std::size_t sizeBytes, uint32_t requiredWidth,
                           uint32_t requiredHeight, uint32_t requiredComponents, DecodedPicture& out) {
    out = DecodedPicture{};
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    useMemorySource(&decompressor, data, sizeBytes);
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);
    out.width = decompressor.output_width;
    out.height = decompressor.output_height;
    out.components = uint32_t(decompressor.output_components);
    // The texture upload has a fixed size: anything else would be read past
    // its end or shown skewed, so it is refused here.
    if (out.width != requiredWidth || out.height != requiredHeight || out.components != requiredComponents) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    const std::size_t rowBytes = std::size_t(out.width) * out.components;
    out.pixels = static_cast<uint8_t*>(platform::shellAlloc(rowBytes * out.height));
    if (!out.pixels) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    for (uint32_t i = 0; i < out.height; ++i) {
        JSAMPROW row = out.pixels + std::size_t(out.height - 1 - i) * rowBytes;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return true;
}

}  // namespace visuals
