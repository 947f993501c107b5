// Draws the program icon (an amber sun sinking into a dark sea under a dusk
// sky, on a rounded tile) and writes it as a Windows .ico with several sizes,
// or at one size as the PNG a Linux desktop's icon theme takes.
//   make_icon OUTPUT.ico
//   make_icon --png SIZE OUTPUT.png
// Every pixel is computed from the same formula at each size, supersampled
// 4 x 4 with integer sample positions, so the same source gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <png.h>

namespace {

constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128};
constexpr int samplesPerAxis = 4;

struct Rgba {
    float r, g, b, a;
};

// Straight alpha "over": the icon is built from back to front.
Rgba over(Rgba below, Rgba above) {
    const float a = above.a + below.a * (1.0f - above.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float top, float bottom) {
        return (top * above.a + bottom * below.a * (1.0f - above.a)) / a;
    };
    return {mix(above.r, below.r), mix(above.g, below.g), mix(above.b, below.b), a};
}

// One sample at (u, v) in 0..1, v downwards.
Rgba shade(float u, float v) {
    Rgba colour{0, 0, 0, 0};

    // The rounded tile: outside its corners the icon stays transparent.
    const float radius = 0.18f;
    const float cx = std::clamp(u, radius, 1.0f - radius);
    const float cy = std::clamp(v, radius, 1.0f - radius);
    if ((u - cx) * (u - cx) + (v - cy) * (v - cy) > radius * radius) return colour;

    // Dusk sky: violet grey at the top warming towards the horizon.
    const float horizon = 0.64f;
    const float t = std::clamp(v / horizon, 0.0f, 1.0f);
    colour = {0.17f + 0.55f * t * t, 0.16f + 0.22f * t * t, 0.22f + 0.05f * t, 1.0f};

    // The sun, its lower part already below the horizon, with a soft halo.
    const float sunX = 0.5f, sunY = 0.60f, sunR = 0.24f;
    const float d = std::sqrt((u - sunX) * (u - sunX) + (v - sunY) * (v - sunY));
    if (v < horizon) {
        const float halo = std::clamp(1.0f - (d - sunR) / 0.22f, 0.0f, 1.0f);
        colour = over(colour, {1.0f, 0.62f, 0.22f, 0.45f * halo * halo});
        if (d <= sunR) colour = over(colour, {1.0f, 0.78f - 0.5f * (d / sunR) * 0.3f, 0.30f, 1.0f});
    }

    // The sea, with the sun's broken reflection fading downwards.
    if (v >= horizon) {
        const float depth = (v - horizon) / (1.0f - horizon);
        colour = {0.08f, 0.07f + 0.02f * (1 - depth), 0.12f + 0.06f * (1 - depth), 1.0f};
        const int band = int((v - horizon) * 40.0f);
        const float halfWidth = (band % 2 ? 0.16f : 0.11f) * (1.0f - depth);
        if (std::fabs(u - sunX) < halfWidth)
            colour = over(colour, {1.0f, 0.66f, 0.25f, 0.85f * (1.0f - depth)});
    }

    // A faint dark streak across the sky, as in the show.
    if (std::fabs((v - 0.28f) - (u - 0.5f) * 0.35f) < 0.012f && u > 0.12f && u < 0.82f)
        colour = over(colour, {0.0f, 0.0f, 0.0f, 0.35f});
    return colour;
}

// BGRA rows bottom-up, as an icon's colour bitmap stores them.
std::vector<uint8_t> renderBottomUp(int size) {
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    const int n = samplesPerAxis;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const float u = (float(x * n + sx) + 0.5f) / float(size * n);
                    const float v = (float(y * n + sy) + 0.5f) / float(size * n);
                    const Rgba c = shade(u, v);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            const float count = float(n * n);
            auto byte = [](float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
            uint8_t* p = &pixels[(size_t(size - 1 - y) * size + x) * 4];
            // Colours are averaged premultiplied, then stored straight.
            p[0] = a > 0 ? byte(b / a) : 0;
            p[1] = a > 0 ? byte(g / a) : 0;
            p[2] = a > 0 ? byte(r / a) : 0;
            p[3] = byte(a / count);
        }
    }
    return pixels;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One icon image: BITMAPINFOHEADER with doubled height, 32-bit BGRA rows, then
// the 1-bit AND mask (rows padded to 4 bytes) that older systems use.
std::vector<uint8_t> iconImage(int size) {
    const std::vector<uint8_t> pixels = renderBottomUp(size);
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, uint32_t(size));
    put32(out, uint32_t(size * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // BI_RGB
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    const int maskStride = ((size + 31) / 32) * 4;
    for (int y = 0; y < size; ++y) {
        std::vector<uint8_t> row(size_t(maskStride), 0);
        for (int x = 0; x < size; ++x)
            if (pixels[(size_t(y) * size + x) * 4 + 3] == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The same pixels as the .ico's image of that size, top-down RGBA. libpng
// writes no time chunk unless asked, so the file depends on the size alone.
int writePng(int size, const char* path) {
    const std::vector<uint8_t> bottomUp = renderBottomUp(size);
    std::vector<uint8_t> rgba(bottomUp.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t* from = &bottomUp[(size_t(size - 1 - y) * size + x) * 4];
            uint8_t* to = &rgba[(size_t(y) * size + x) * 4];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(size);
    image.height = uint32_t(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", path, image.message);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--png") {
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icon: the size is 16 to 1024 pixels, not %s\n", argv[2]);
            return 2;
        }
        return writePng(size, argv[3]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico | make_icon --png SIZE OUTPUT.png\n");
        return 2;
    }
    constexpr int count = int(std::size(iconSizes));
    std::vector<std::vector<uint8_t>> images;
    for (int size : iconSizes) images.push_back(iconImage(size));

    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // icon
    put16(file, count);
    uint32_t offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const int size = iconSizes[i];
        file.push_back(uint8_t(size >= 256 ? 0 : size));
        file.push_back(uint8_t(size >= 256 ? 0 : size));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, uint32_t(images[size_t(i)].size()));
        put32(file, offset);
        offset += uint32_t(images[size_t(i)].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
