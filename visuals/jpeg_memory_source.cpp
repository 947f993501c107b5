// The memory source: the whole picture is in the buffer from the start, so
// the only time the decoder asks for more is when the data are cut short.
#include "visuals/jpeg_memory_source.h"

#include <jerror.h>

namespace visuals {

namespace {

struct MemorySource {
    jpeg_source_mgr manager;  // first, so libjpeg's pointer is also ours
    JOCTET endOfImage[2];
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// Truncated data: warn, then hand the decoder an end-of-image marker so that
// it finishes with what it has instead of failing.
boolean fillInputBuffer(j_decompress_ptr decompressor) {
    auto* source = reinterpret_cast<MemorySource*>(decompressor->src);
    decompressor->err->msg_code = JWRN_JPEG_EOF;
    decompressor->err->emit_message(reinterpret_cast<j_common_ptr>(decompressor), -1);
    source->endOfImage[0] = 0xFF;
    source->endOfImage[1] = JPEG_EOI;
    source->manager.next_input_byte = source->endOfImage;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr decompressor, long countBytes) {
    if (countBytes <= 0) return;
    jpeg_source_mgr* source = decompressor->src;
    // Past the end each refill is the 2-byte marker, so a long skip refills
    // (and warns) as often as it needs to.
    while (countBytes > long(source->bytes_in_buffer)) {
        countBytes -= long(source->bytes_in_buffer);
        source->fill_input_buffer(decompressor);
    }
    source->next_input_byte += countBytes;
    source->bytes_in_buffer -= std::size_t(countBytes);
}

}  // namespace

static_assert(JWRN_JPEG_EOF == jpegWarningEndOfFile);

void useMemorySource(j_decompress_ptr decompressor, const unsigned char* data, std::size_t sizeBytes) {
    // Another manager's record may be smaller than ours: only ours is reused.
    if (!decompressor->src || decompressor->src->fill_input_buffer != fillInputBuffer) {
        decompressor->src = static_cast<jpeg_source_mgr*>(decompressor->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(MemorySource)));
    }
    jpeg_source_mgr* source = decompressor->src;
    source->init_source = initSource;
    source->fill_input_buffer = fillInputBuffer;
    source->skip_input_data = skipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = termSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = sizeBytes;
}

}  // namespace visuals
