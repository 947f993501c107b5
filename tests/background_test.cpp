// The background picture's decoding (memory source, truncation, refusal of a
// wrong size, bottom-up rows), the painted picture itself, and the glow disc.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/memory.h"
#include "visuals/background.h"
#include "visuals/jpeg_memory_source.h"
#include "visuals/picture_decoder.h"

namespace {

using visuals::DecodedPicture;

// A JPEG made in the test: the top half red, the bottom half blue.
std::vector<uint8_t> makeJpeg(int widthPx, int heightPx, int components) {
    // Builds a test JPEG in memory with libjpeg. Rows whose index is below heightPx / 2 get the
    // top colour: 220 red, or 220 grey for one component. The rest get 220 blue, or 20 grey. For
    // example, with a height of 48, rows 0 to 23 are the top half and rows 24 to 47 the bottom.
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long sizeBytes = 0;
    // With buffer null, libjpeg allocates the output itself and reports its length in sizeBytes
    // when compression finishes; the test frees it with std::free after copying.
    jpeg_mem_dest(&compressor, &buffer, &sizeBytes);
    compressor.image_width = JDIMENSION(widthPx);
    compressor.image_height = JDIMENSION(heightPx);
    compressor.input_components = components;
    // The colour space must be set before jpeg_set_defaults, which reads it to choose the default
    // settings.
    compressor.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 95, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    std::vector<uint8_t> row(size_t(widthPx) * size_t(components));
    while (compressor.next_scanline < compressor.image_height) {
        const bool top = int(compressor.next_scanline) < heightPx / 2;
        for (int x = 0; x < widthPx; ++x) {
            uint8_t* pixel = &row[size_t(x) * size_t(components)];
            if (components == 3) {
                pixel[0] = top ? 220 : 20;
                pixel[1] = 20;
                pixel[2] = top ? 20 : 220;
            } else {
                pixel[0] = top ? 220 : 20;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    // The bytes are copied out before the library's buffer is freed on the next line.
    std::vector<uint8_t> bytes(buffer, buffer + sizeBytes);
    std::free(buffer);
    return bytes;
}

// The standard error manager, with the warnings' codes recorded on the way.
struct RecordingErrors {
    // emit casts common->err back to this struct, so manager must stay the first member.
    jpeg_error_mgr manager;
    std::vector<int> warnings;

    // libjpeg passes level -1 for warnings and non-negative levels for trace messages. Only
    // warnings are recorded, by the msg_code the library set just before calling.
    static void emit(j_common_ptr common, int level) {
        auto* self = reinterpret_cast<RecordingErrors*>(common->err);
        if (level < 0) self->warnings.push_back(self->manager.msg_code);
    }
};

struct Decompressor {
    jpeg_decompress_struct cinfo;
    RecordingErrors errors;

    // cinfo.err has to point at the manager, with emit_message replaced, before
    // jpeg_create_decompress uses it.
    Decompressor() {
        cinfo.err = jpeg_std_error(&errors.manager);
        errors.manager.emit_message = RecordingErrors::emit;
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }

    // Decodes top-down into one tightly packed buffer. The loop stops if a read yields no row, so
    // a stalled source cannot spin forever.
    std::vector<uint8_t> decodeAll() {
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        const size_t rowBytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
        std::vector<uint8_t> pixels(rowBytes * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Each row's offset is its index times rowBytes; for example, row 2 of a 64-pixel RGB
            // image starts at byte 384.
            JSAMPROW row = &pixels[cinfo.output_scanline * rowBytes];
            if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        }
        jpeg_finish_decompress(&cinfo);
        return pixels;
    }
};

TEST(MemorySource, DecodesWholeDataWithoutWarnings) {
    const std::vector<uint8_t> jpeg = makeJpeg(64, 48, 3);
    Decompressor d;
    visuals::useMemorySource(&d.cinfo, jpeg.data(), jpeg.size());
    const std::vector<uint8_t> pixels = d.decodeAll();
    EXPECT_EQ(d.cinfo.output_scanline, 48u);
    EXPECT_TRUE(d.errors.warnings.empty());
    // Data are read in place: the source points into the caller's bytes.
    EXPECT_GE(d.cinfo.src->next_input_byte, jpeg.data());
    EXPECT_LE(d.cinfo.src->next_input_byte, jpeg.data() + jpeg.size());
}

// Decodes the whole file once as a reference, then decodes a truncated copy and compares the two.
TEST(MemorySource, TruncatedDataWarnAndStillDecodeEveryLine) {
    const std::vector<uint8_t> jpeg = makeJpeg(64, 48, 3);
    std::vector<uint8_t> whole;
    {
        Decompressor d;
        visuals::useMemorySource(&d.cinfo, jpeg.data(), jpeg.size());
        whole = d.decodeAll();
    }
    // Cut halfway through the entropy-coded data that follow the scan header.
    size_t scanStart = 0;
    // The first 0xFF 0xDA pair is the start-of-scan marker. The cut keeps everything before it
    // plus half of what follows: with scanStart 600 and 2000 bytes, 1300 bytes are given.
    for (size_t i = 0; i + 1 < jpeg.size() && !scanStart; ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scanStart = i;
    }
    ASSERT_GT(scanStart, 0u);
    Decompressor d;
    visuals::useMemorySource(&d.cinfo, jpeg.data(), scanStart + (jpeg.size() - scanStart) / 2);
    const std::vector<uint8_t> cut = d.decodeAll();
    // The missing data do not stop decoding: all 48 scanlines are still produced, and the first
    // warning recorded is the end-of-file one.
    EXPECT_EQ(d.cinfo.output_scanline, 48u);
    ASSERT_FALSE(d.errors.warnings.empty());
    EXPECT_EQ(d.errors.warnings.front(), visuals::jpegWarningEndOfFile);
    // What was there before the cut decodes as before: the first row.
    EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 64 * 3, whole.begin()));
}

TEST(MemorySource, SkipPastTheEndRefillsWithTheMarkerAndWarnsEachTime) {
    // Ten zero bytes; they are never parsed, since only the source's skipping is exercised.
    const uint8_t data[10] = {};
    Decompressor d;
    visuals::useMemorySource(&d.cinfo, data, sizeof data);
    jpeg_source_mgr* source = d.cinfo.src;

    // Skips of zero and of a negative count leave position and count unchanged.
    source->skip_input_data(&d.cinfo, 0);
    source->skip_input_data(&d.cinfo, -5);
    EXPECT_EQ(source->next_input_byte, data);
    EXPECT_EQ(source->bytes_in_buffer, 10u);

    source->skip_input_data(&d.cinfo, 4);
    EXPECT_EQ(source->next_input_byte, data + 4);
    EXPECT_EQ(source->bytes_in_buffer, 6u);
    EXPECT_TRUE(d.errors.warnings.empty());

    // 21 = the 6 bytes left + seven whole 2-byte markers + 1 byte of an eighth.
    source->skip_input_data(&d.cinfo, 21);
    // Each refill after the real data are used up supplies one two-byte marker and one warning, so
    // eight warnings appear. The eighth marker is only half skipped, leaving its second byte in
    // the buffer with the first just behind it.
    EXPECT_EQ(d.errors.warnings, std::vector<int>(8, visuals::jpegWarningEndOfFile));
    ASSERT_EQ(source->bytes_in_buffer, 1u);
    EXPECT_EQ(source->next_input_byte[0], 0xD9);
    EXPECT_EQ(source->next_input_byte[-1], 0xFF);
}

// A second call reuses the same source record and restarts it at the new bytes, rather than
// installing another.
TEST(MemorySource, ReusesItsRecordAndRestartsAtTheNewData) {
    const uint8_t first[4] = {}, second[8] = {};
    Decompressor d;
    visuals::useMemorySource(&d.cinfo, first, sizeof first);
    jpeg_source_mgr* record = d.cinfo.src;
    visuals::useMemorySource(&d.cinfo, second, sizeof second);
    EXPECT_EQ(d.cinfo.src, record);
    EXPECT_EQ(d.cinfo.src->next_input_byte, second);
    EXPECT_EQ(d.cinfo.src->bytes_in_buffer, 8u);
    EXPECT_EQ(d.cinfo.src->resync_to_restart, &jpeg_resync_to_restart);
}

// The decoder is given the expected width, height and component count, and writes the picture's
// last row first.
TEST(PictureDecoder, RowsComeOutBottomUp) {
    const std::vector<uint8_t> jpeg = makeJpeg(32, 16, 3);
    DecodedPicture picture;
    ASSERT_TRUE(visuals::decodePictureBottomUp(jpeg.data(), jpeg.size(), 32, 16, 3, picture));
    ASSERT_NE(picture.pixels, nullptr);
    const uint8_t* firstRow = picture.pixels;
    // The last of 16 rows starts at 15 * 32 * 3 = 1440 bytes.
    const uint8_t* lastRow = picture.pixels + 15 * 32 * 3;
    // The thresholds 180 and 60 leave room for JPEG's loss around the encoded values 220 and 20.
    EXPECT_GT(firstRow[2], 180) << "the buffer starts with the picture's bottom (blue) row";
    EXPECT_LT(firstRow[0], 60);
    EXPECT_GT(lastRow[0], 180) << "and ends with its top (red) row";
    EXPECT_LT(lastRow[2], 60);
    platform::shellFree(picture.pixels);
}

TEST(PictureDecoder, RefusesAPictureOfAnotherShape) {
    struct Case {
        int width, height, components;
    };
    // One case is too small, one has the wrong height, and one has the wrong component count. Each
    // must be refused.
    for (const Case c : {Case{16, 16, 3}, Case{1024, 768, 3}, Case{1024, 1024, 1}}) {
        const std::vector<uint8_t> jpeg = makeJpeg(c.width, c.height, c.components);
        DecodedPicture picture;
        EXPECT_FALSE(visuals::decodePictureBottomUp(jpeg.data(), jpeg.size(), 1024, 1024, 3, picture))
            << c.width << "x" << c.height << "x" << c.components;
        // On refusal no pixels are handed back, yet the header's real dimensions are still
        // reported.
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_EQ(picture.width, uint32_t(c.width));
        EXPECT_EQ(picture.height, uint32_t(c.height));
        EXPECT_EQ(picture.components, uint32_t(c.components));
    }
}

// The glow is 256 x 256 RGBA with its centre at (128, 128). Alpha is (16384 - d2) * 100 / 16384 in
// integer arithmetic, where d2 is the squared distance from the centre, and alpha is 0 from radius
// 128 outward.
TEST(Glow, AlphaFallsWithTheSquareOfTheDistance) {
    std::vector<uint8_t> rgba(256 * 256 * 4);
    visuals::buildGlowPixels(rgba.data());
    auto alphaAt = [&](int x, int y) { return int(rgba[(size_t(y) * 256 + size_t(x)) * 4 + 3]); };
    struct Case {
        int x, y, alpha;
    };
    // Worked cases: at (129, 128), d2 = 1 gives 16383 * 100 / 16384 = 99. At (128, 255), d2 =
    // 16129 gives 25500 / 16384 = 1. At (0, 128), d2 = 16384 gives 0.
    for (const Case c : {Case{128, 128, 100}, Case{129, 128, 99}, Case{128, 129, 99}, Case{0, 128, 0},
                         Case{128, 0, 0}, Case{0, 0, 0}, Case{255, 255, 0}, Case{128, 255, 1}}) {
        EXPECT_EQ(alphaAt(c.x, c.y), c.alpha) << "(" << c.x << ", " << c.y << ")";
    }
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int d2 = (x - 128) * (x - 128) + (y - 128) * (y - 128);
            const int expected = d2 >= 16384 ? 0 : (16384 - d2) * 100 / 16384;
            ASSERT_EQ(alphaAt(x, y), expected) << "(" << x << ", " << y << ")";
            const uint8_t* pixel = &rgba[(size_t(y) * 256 + size_t(x)) * 4];
            // Every pixel's colour channels are 200, whatever its alpha.
            ASSERT_EQ(pixel[0], 200);
            ASSERT_EQ(pixel[1], 200);
            ASSERT_EQ(pixel[2], 200);
        }
    }
}

}  // namespace
