// paint: makes the show's background photograph, an autumn river at dusk,
// from nothing but arithmetic, and writes it as a baseline JPEG.
//
// Usage: paint OUT.jpg
// The same program writes the same bytes on every run: all randomness comes
// from a fixed-seed hash, and the compressor's settings are fixed.
//
// Composition: the show displays the top 768 of the 1024 rows (4:3), runs the
// poem across the upper half and gathers its glowing sprites at the lower
// left. So the sky above stays calm and mid-toned for the white text, the
// bright setting sun sits right of centre, and the lower left is dark water
// and shore where the glow reads well. The bottom 256 rows are never shown
// and simply continue the shore.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

constexpr int sizePx = 1024;
constexpr int visibleRows = 768;
constexpr int jpegQuality = 88;

struct Color {
    float r, g, b;
};

Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Color operator*(Color a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Color mix(Color a, Color b, float t) { return a * (1 - t) + b * t; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Integer hash: the one source of randomness.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float hash01(int32_t x, int32_t y, uint32_t seed) {
    return float(hash(uint32_t(x) * 0x9E3779B1U ^ hash(uint32_t(y) + seed * 0x85EBCA77U)) >> 8) / 16777216.0f;
}

float valueNoise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, seed + uint32_t(o) * 101) * amplitude;
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// A small deterministic generator for the tree's branching.
struct Random {
    uint32_t state;
    float next() {
        state = hash(state + 0x6D2B79F5U);
        return float(state >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Picture {
    std::vector<Color> pixels = std::vector<Color>(size_t(sizePx) * sizePx);
    Color& at(int x, int y) { return pixels[size_t(y) * sizePx + size_t(x)]; }
};

constexpr float sunX = 690, sunY = 452;
constexpr float horizonY = 470;

float farRidge(float x) { return 438 + 46 * fbm(x / 260, 3.1f, 11, 4) - 22 * std::exp(-((x - 300) * (x - 300)) / 30000); }
float midRidge(float x) {
    const float hills = 500 + 40 * fbm(x / 300, 7.7f, 23, 4);
    // A fringe of woods along the crest.
    const float trees = 18 * std::pow(fbm(x / 9, 1.3f, 29, 3), 1.6f) + 10 * fbm(x / 40, 5.0f, 31, 2);
    return hills - trees;
}
constexpr float shoreY = 566;
float nearShore(float x) { return 700 + 30 * fbm(x / 180, 2.2f, 37, 4) - 0.05f * (x - 300) * (x < 300 ? 1.0f : 0.0f); }

Color skyAt(float x, float y) {
    const float t = clamp01(y / horizonY);
    const Color zenith{34, 38, 74}, high{84, 70, 112}, mid{176, 108, 108}, low{236, 150, 86}, rim{252, 200, 124};
    Color c;
    if (t < 0.35f) c = mix(zenith, high, t / 0.35f);
    else if (t < 0.7f) c = mix(high, mid, (t - 0.35f) / 0.35f);
    else if (t < 0.9f) c = mix(mid, low, (t - 0.7f) / 0.2f);
    else c = mix(low, rim, (t - 0.9f) / 0.1f);

    // Clouds: long thin streaks, dark against the upper sky, lit from below
    // near the horizon.
    const float streak = fbm(x / 340, y / 38, 5, 5);
    const float cover = smoothstep(0.5f, 0.72f, streak) * smoothstep(60, 200, y) * (1 - smoothstep(400, 460, y));
    const float lit = smoothstep(200, 430, y);
    const Color cloud = mix(Color{70, 52, 78}, Color{242, 146, 92}, lit);
    c = mix(c, cloud, cover * 0.7f);

    const float dx = x - sunX, dy = (y - sunY) * 1.15f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float glow = 0.85f * std::exp(-d / 70) + 0.4f * std::exp(-d / 240);
    c = c + Color{255, 176, 96} * glow * (1 - 0.6f * cover);
    if (d < 22) c = mix(c, Color{255, 226, 150}, smoothstep(22, 18, d));
    return c;
}

// Sky, hills and mist down to the water line.
void paintLand(Picture& picture) {
    for (int y = 0; y < sizePx; ++y) {
        for (int x = 0; x < sizePx; ++x) {
            const float fx = float(x), fy = float(y);
            Color c = skyAt(fx, fy);
            const float haze = std::exp(-std::abs(fy - horizonY) / 60);
            const float far = farRidge(fx);
            if (fy > far) {
                const Color hill = mix(Color{118, 80, 104}, Color{196, 128, 104}, 0.5f * haze);
                c = mix(c, hill, smoothstep(far, far + 1.5f, fy) * 0.85f);
            }
            const float mist = fbm(fx / 220, fy / 18, 41, 4);
            c = mix(c, Color{232, 184, 150}, clamp01(std::exp(-std::abs(fy - 496) / 22) * (0.3f + 0.6f * mist)));
            const float midLine = midRidge(fx);
            if (fy > midLine) {
                const Color hill = mix(Color{54, 36, 48}, Color{92, 56, 58}, fbm(fx / 30, fy / 30, 43, 3));
                c = mix(c, hill, smoothstep(midLine, midLine + 1.5f, fy));
            }
            c = mix(c, Color{214, 160, 138}, clamp01(std::exp(-std::abs(fy - 556) / 12) * 0.55f * mist));
            picture.at(x, y) = c;
        }
    }
}

// The river mirrors what lies above the water line, broken by ripples and
// darkened; the sun leaves a trail of glints.
void paintWater(Picture& picture) {
    const int top = int(shoreY);
    std::vector<Color> above(size_t(top) * sizePx);
    for (int y = 0; y < top; ++y)
        for (int x = 0; x < sizePx; ++x) above[size_t(y) * sizePx + size_t(x)] = picture.at(x, y);
    for (int y = top; y < sizePx; ++y) {
        const float depth = float(y - top);
        for (int x = 0; x < sizePx; ++x) {
            const float fx = float(x);
            const float ripple = (fbm(fx / 90, depth / 3.5f, 53, 3) - 0.5f) * (6 + depth * 0.25f);
            const int sx = std::clamp(int(fx + ripple), 0, sizePx - 1);
            const int sy = std::clamp(int(shoreY - depth * 1.1f - ripple * 0.4f), 0, top - 1);
            Color c = above[size_t(sy) * sizePx + size_t(sx)] * 0.72f + Color{6, 8, 16};
            const float trail = std::exp(-std::abs(fx - sunX) / (14 + depth * 0.5f)) * std::exp(-depth / 170);
            const float glint = smoothstep(0.62f, 0.8f, fbm(fx / 14, depth / 1.6f, 59, 2));
            c = c + Color{255, 190, 120} * (trail * (0.35f + 0.9f * glint));
            c = mix(c, Color{226, 170, 146}, clamp01(std::exp(-depth / 10) * 0.35f));
            picture.at(x, y) = c;
        }
    }
}

// Reeds and grass on the near shore, which runs out of the lower left.
void paintShore(Picture& picture) {
    for (int y = 0; y < sizePx; ++y) {
        for (int x = 0; x < sizePx; ++x) {
            const float fx = float(x), fy = float(y);
            const float edge = nearShore(fx);
            if (fy < edge - 2) continue;
            const float t = smoothstep(edge - 2, edge + 1, fy);
            const float grain = fbm(fx / 6, fy / 22, 61, 3);
            Color ground = mix(Color{34, 24, 22}, Color{70, 44, 30}, grain);
            ground = ground + Color{60, 30, 10} * std::exp(-(fy - edge) / 14) * 0.6f;
            picture.at(x, y) = mix(picture.at(x, y), ground, t);
        }
    }
    Random random{977};
    for (int blade = 0; blade < 900; ++blade) {
        float x = random.range(-20, sizePx + 20);
        float y = nearShore(std::clamp(x, 0.0f, float(sizePx - 1))) + random.range(-4, 60);
        const float height = random.range(20, 80) * (0.6f + 0.004f * std::max(0.0f, 400 - x) / 4);
        const float lean = random.range(-0.35f, 0.45f);
        const Color tone = mix(Color{26, 18, 16}, Color{96, 58, 30}, random.next() * 0.6f);
        for (float s = 0; s < height; s += 0.5f) {
            const float px = x + lean * s * s / height, py = y - s;
            const float width = 1.6f * (1 - s / height) + 0.3f;
            for (int ox = int(px - width); ox <= int(px + width) + 1; ++ox) {
                const int oy = int(py);
                if (ox < 0 || ox >= sizePx || oy < 0 || oy >= sizePx) continue;
                const float cover = clamp01(width - std::abs(float(ox) + 0.5f - px));
                picture.at(ox, oy) = mix(picture.at(ox, oy), tone, cover * 0.9f);
            }
        }
    }
}

struct Segment {
    float x0, y0, x1, y1, r0, r1;
};

void growBranch(Random& random, std::vector<Segment>& segments, std::vector<std::array<float, 2>>& tips,
                float x, float y, float angle, float length, float radius, int depth) {
    // Three slightly bent pieces per branch: wood is never straight.
    const float endRadius = radius * 0.7f;
    for (int piece = 0; piece < 3; ++piece) {
        angle += random.range(-0.16f, 0.16f);
        const float x1 = x + std::cos(angle) * length / 3, y1 = y - std::sin(angle) * length / 3;
        const float r0 = radius + (endRadius - radius) * float(piece) / 3;
        const float r1 = radius + (endRadius - radius) * float(piece + 1) / 3;
        segments.push_back({x, y, x1, y1, r0, r1});
        x = x1;
        y = y1;
    }
    if (depth == 0 || endRadius < 0.5f) {
        tips.push_back({x, y});
        return;
    }
    const int children = depth > 6 ? 2 : 2 + int(random.next() * 1.7f);
    for (int c = 0; c < children; ++c) {
        const float spread = random.range(0.22f, 0.62f) * (c % 2 ? 1.0f : -1.0f);
        // Outer branches sag as they grow long; the crown leans over the water.
        const float sag = 0.06f * float(8 - depth) * (std::cos(angle) < 0 ? 1.0f : -1.0f);
        growBranch(random, segments, tips, x, y, angle + spread + sag + 0.05f, length * random.range(0.66f, 0.8f),
                   endRadius, depth - 1);
    }
}

// A leaning birch-like tree on the right bank framing the sunset, its last
// leaves amber and rust.
void paintTree(Picture& picture) {
    Random random{20241};
    std::vector<Segment> segments;
    std::vector<std::array<float, 2>> tips;
    growBranch(random, segments, tips, 948, 1000, 1.72f, 300, 17, 8);
    std::vector<float> cover(size_t(sizePx) * sizePx, 0);
    for (const Segment& s : segments) {
        const int x0 = std::max(0, int(std::min(s.x0, s.x1) - s.r0 - 2));
        const int x1 = std::min(sizePx - 1, int(std::max(s.x0, s.x1) + s.r0 + 2));
        const int y0 = std::max(0, int(std::min(s.y0, s.y1) - s.r0 - 2));
        const int y1 = std::min(sizePx - 1, int(std::max(s.y0, s.y1) + s.r0 + 2));
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const float lengthSquared = std::max(1e-4f, dx * dx + dy * dy);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f - s.x0, py = float(y) + 0.5f - s.y0;
                const float h = clamp01((px * dx + py * dy) / lengthSquared);
                const float ex = px - dx * h, ey = py - dy * h;
                const float r = s.r0 + (s.r1 - s.r0) * h;
                const float c = clamp01(r + 0.5f - std::sqrt(ex * ex + ey * ey));
                float& slot = cover[size_t(y) * sizePx + size_t(x)];
                slot = std::max(slot, c);
            }
        }
    }
    for (int y = 0; y < sizePx; ++y) {
        for (int x = 0; x < sizePx; ++x) {
            const float c = cover[size_t(y) * sizePx + size_t(x)];
            if (c <= 0) continue;
            // Back-lit bark: near black with a warm rim towards the sun.
            const Color bark = mix(Color{22, 16, 18}, Color{74, 44, 34}, 0.3f * fbm(x / 4.0f, y / 30.0f, 67, 2));
            picture.at(x, y) = mix(picture.at(x, y), bark, c);
        }
    }
    const std::array<Color, 4> leafTones = {Color{214, 112, 36}, Color{178, 64, 30}, Color{236, 168, 62},
                                            Color{120, 52, 32}};
    for (const auto& tip : tips) {
        const int leaves = 5 + int(random.next() * 7);
        for (int l = 0; l < leaves; ++l) {
            const float lx = tip[0] + random.range(-12, 12), ly = tip[1] + random.range(-9, 11);
            const float radius = random.range(1.6f, 3.6f);
            const Color tone = leafTones[size_t(random.next() * 4) % 4] * random.range(0.55f, 1.0f);
            for (int y = int(ly - radius - 1); y <= int(ly + radius + 1); ++y) {
                for (int x = int(lx - radius - 1); x <= int(lx + radius + 1); ++x) {
                    if (x < 0 || x >= sizePx || y < 0 || y >= sizePx) continue;
                    const float d = std::hypot(float(x) + 0.5f - lx, (float(y) + 0.5f - ly) * 1.4f);
                    picture.at(x, y) = mix(picture.at(x, y), tone, clamp01(radius - d) * 0.9f);
                }
            }
        }
    }
    // A few leaves on the wind, over the water.
    for (int l = 0; l < 40; ++l) {
        const float lx = random.range(380, 1000), ly = random.range(300, 700);
        const Color tone = leafTones[size_t(l) % 4];
        for (int y = int(ly) - 3; y <= int(ly) + 3; ++y) {
            for (int x = int(lx) - 3; x <= int(lx) + 3; ++x) {
                const float d = std::hypot(float(x) - lx, (float(y) - ly) * 1.8f);
                picture.at(x, y) = mix(picture.at(x, y), tone, clamp01(2.2f - d) * 0.8f);
            }
        }
    }
}

// What a camera adds: a soft warm grade, a vignette centred on the part
// that is shown, and film grain.
void develop(Picture& picture, std::vector<uint8_t>& rgb) {
    rgb.resize(size_t(sizePx) * sizePx * 3);
    const float cx = sizePx / 2.0f, cy = visibleRows / 2.0f;
    for (int y = 0; y < sizePx; ++y) {
        for (int x = 0; x < sizePx; ++x) {
            Color c = picture.at(x, y);
            const float dx = (float(x) - cx) / 620, dy = (float(y) - cy) / 470;
            const float vignette = 1 - 0.5f * smoothstep(0.45f, 1.25f, std::sqrt(dx * dx + dy * dy));
            c = c * vignette;
            const float grain = (hash01(x, y, 71) + hash01(x, y, 73) + hash01(x, y, 79) - 1.5f) * 14;
            const float chroma = (hash01(x, y, 83) - 0.5f) * 4;
            const float channels[3] = {c.r + grain + chroma, c.g + grain, c.b + grain - chroma};
            for (int k = 0; k < 3; ++k) {
                // A gentle shoulder keeps the sun from clipping hard.
                const float v = channels[k] / 255;
                const float toned = v < 0.8f ? v : 0.8f + 0.2f * std::tanh((v - 0.8f) / 0.2f);
                rgb[(size_t(y) * sizePx + size_t(x)) * 3 + size_t(k)] = uint8_t(std::lround(clamp01(toned) * 255));
            }
        }
    }
}

bool writeJpeg(const char* path, const std::vector<uint8_t>& rgb) {
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "paint: cannot write %s\n", path);
        return false;
    }
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = sizePx;
    compressor.image_height = sizePx;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The library's defaults are what the show expects: YCbCr, luma 2x2 and
    // chroma 1x1, baseline Huffman coding.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, jpegQuality, TRUE);
    compressor.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(compressor.next_scanline) * sizePx * 3]);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    const bool closed = std::fclose(file) == 0;
    if (!closed) std::fprintf(stderr, "paint: cannot finish %s\n", path);
    return closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: paint OUT.jpg\n"
                             "Writes the show's 1024x1024 background photograph as a baseline JPEG.\n");
        return argc == 2 ? 0 : 2;
    }
    Picture picture;
    paintLand(picture);
    paintWater(picture);
    paintShore(picture);
    paintTree(picture);
    std::vector<uint8_t> rgb;
    develop(picture, rgb);
    return writeJpeg(argv[1], rgb) ? 0 : 1;
}
