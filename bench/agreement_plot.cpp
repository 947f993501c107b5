// The agreement picture, drawn pixel by pixel into an RGB buffer and written
// with the platform's PNG writer. Long songs are squeezed to at most 1600
// columns, each column averaging its frames.
#include "bench/agreement_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/departure.h"
#include "platform/png_file.h"

namespace agreement {
namespace {

constexpr int32_t maxWidth = 1600;
constexpr int32_t envelopeHeight = 240;
constexpr int32_t stripHeight = 20;
constexpr int32_t gap = 4;
// 240 + 2 * (4 + 20) = 288 rows: the envelope on top, then the departure strip, then the peers
// strip.
constexpr int32_t height = envelopeHeight + 2 * (gap + stripHeight);
constexpr double topDb = 10.0, bottomDb = -40.0;
// 44100 / 2205 = 20 frames per second.
constexpr size_t framesPerSecond = sampleRate / frameFrames;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb sideColours[sideCount] = {{0, 0, 0}, {30, 90, 220}, {240, 140, 20}};

class Canvas {
public:
    // Starts all white, since every byte is 255.
    explicit Canvas(int32_t width) : width_(width), rgb_(size_t(width) * height * 3, 255) {}
    void put(int32_t x, int32_t y, Rgb c) {
        // Points off the canvas are dropped silently, so callers may draw past the edges.
        if (x < 0 || x >= width_ || y < 0 || y >= height) return;
        uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void column(int32_t x, int32_t y0, int32_t y1, Rgb c) {
        for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y) put(x, y, c);
    }
    bool write(const std::string& path) const { return platform::writePngFile(path.c_str(), width_, height, rgb_.data()); }

private:
    int32_t width_;
    std::vector<uint8_t> rgb_;
};

int32_t envelopeY(double db) {
    const double t = std::clamp((topDb - db) / (topDb - bottomDb), 0.0, 1.0);
    // topDb maps to row 0 and bottomDb to row 239. For example, -15 dB gives t = 0.5 and row
    // lround(119.5) = 120.
    return int32_t(std::lround(t * (envelopeHeight - 1)));
}

}  // namespace

bool writeAgreementPlot(const std::string& path, const Measured (&m)[sideCount]) {
    const size_t frames = std::min({m[0].frameCount(), m[1].frameCount(), m[2].frameCount()});
    if (frames == 0) return false;
    // For example, 5000 frames give 4 frames per column and a width of 1250.
    const size_t framesPerColumn = (frames + maxWidth - 1) / maxWidth;
    const int32_t width = int32_t((frames + framesPerColumn - 1) / framesPerColumn);
    Canvas canvas(width);
    double offsetDb[sideCount];
    levelOffsets(m, offsetDb);

    const size_t framesPer10s = 10 * sampleRate / frameFrames;
    // The grey lines at every 200 frames (10 s) are drawn first, so the curves are drawn over
    // them.
    for (size_t f = framesPer10s; f < frames; f += framesPer10s)
        canvas.column(int32_t(f / framesPerColumn), 0, height - 1, {225, 225, 225});

    const int32_t departureTop = envelopeHeight + gap;
    const int32_t peersTop = departureTop + stripHeight + gap;
    int32_t previousY[sideCount];
    for (int32_t x = 0; x < width; ++x) {
        const size_t first = size_t(x) * framesPerColumn;
        const size_t count = std::min(framesPerColumn, frames - first);
        // Drawn in reverse so that ours stays on top where the lines meet.
        for (int s = sideCount - 1; s >= 0; --s) {
            const int32_t y = envelopeY(levelDb(m[s], first, count) - offsetDb[s]);
            // Each column runs from the previous column's row to this one, so steep changes still
            // draw a connected line.
            canvas.column(x, x > 0 ? previousY[s] : y, y, sideColours[s]);
            previousY[s] = y;
        }
        // The strips judge a second around the column, as the departure search
        // does: a frame or two alone is too few for the band correlation.
        const size_t around = std::min(frames, std::max(count, framesPerSecond));
        // The window is clamped into [0, frames - around]. With 5000 frames, the last column
        // (first 4996, count 4) centres on 4998, and 4998 - 10 = 4988 clamps to 4980.
        const size_t from = first + count / 2 > around / 2 ? std::min(first + count / 2 - around / 2, frames - around) : 0;
        // Twice the threshold or more is fully red, and a score of 0 leaves the strip white.
        const double score = std::min(1.0, departureScore(m, offsetDb, from, around) / (2 * departureThreshold));
        const uint8_t fade = uint8_t(std::lround(255 * (1 - score)));
        canvas.column(x, departureTop, departureTop + stripHeight - 1, {255, fade, fade});
        // Peers both below -60 dB count as agreeing, which keeps their strip white.
        const bool peersSilent = std::max(levelDb(m[openmpt], from, around), levelDb(m[xmp], from, around)) < -60.0;
        const double peersApart =
            peersSilent ? 0.0 : std::clamp(1 - bandAgreement(m[openmpt], m[xmp], from, around), 0.0, 1.0);
        // A band correlation 0.25 or more below 1 is drawn fully black.
        const uint8_t grey = uint8_t(std::lround(255 * (1 - std::min(1.0, 4 * peersApart))));
        canvas.column(x, peersTop, peersTop + stripHeight - 1, {grey, grey, grey});
    }
    return canvas.write(path);
}

}  // namespace agreement
