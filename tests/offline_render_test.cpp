// Offline rendering: the ring's length, chosen for speed, changes no sample.
#include "tools/offline_render/offline_render.h"

#include <gtest/gtest.h>

#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {

// Notes on four channels every few rows, with a looping sample, a volume
// envelope and tempo 155 (711 frames per tick, so ticks straddle blocks).
std::vector<uint8_t> busyModule() {
    using namespace xmwriter;
    XmModule m;
    m.channelCount = 4;
    m.defaultBpm = 155;
    m.orders = {0};
    XmPattern p;
    p.rowCount = 64;
    p.cells.resize(64 * 4);
    for (int row = 0; row < 64; ++row) {
        for (int ch = 0; ch < 4; ++ch) {
            // Channel ch plays when row + ch is a multiple of ch + 2, so channel 0 plays every 2
            // rows and channel 3 every 5. Notes cycle through 37..72 and the volume column through
            // 0x20..0x4F.
            if ((row + ch) % (ch + 2) == 0) {
                p.cells[size_t(row * 4 + ch)] = {uint8_t(37 + (row * 5 + ch * 7) % 36), 1,
                                                 uint8_t(0x20 + (row % 0x30)), 0, 0};
            }
        }
    }
    m.patterns = {p};
    XmInstrument ins;
    ins.sampleMap.fill(0);
    ins.volumeEnvelope.points = {{0, 64}, {8, 40}, {30, 10}};
    ins.volumeEnvelope.type = 1;
    XmSample s;
    s.bits = 16;
    // A sawtooth with a period of 50 frames, running from -15000 up to 14400. Its loop covers
    // frames 100 to 499, the last 400 frames.
    for (int i = 0; i < 500; ++i) s.frames.push_back(int16_t((i % 50) * 600 - 15000));
    s.loop = XmLoop::forward;
    s.loopStartFrames = 100;
    s.loopLengthFrames = 400;
    ins.samples = {s};
    m.instruments = {ins};
    return writeXm(m);
}

TEST(OfflineRender, TheRingLengthChangesNoSample) {
    const std::vector<uint8_t> bytes = busyModule();
    music::Song* song = moduleio::loadSongFromBytes(bytes);
    ASSERT_NE(song, nullptr) << music::lastLoadError();
    std::vector<int16_t> showRing, longRing;
    // The first render passes a ring length of 2000 and the second keeps the default. Both must
    // give the same five seconds of stereo samples.
    ASSERT_TRUE(offlinerender::renderSong(song, 44100 * 5, showRing, nullptr, nullptr, 2000));
    ASSERT_TRUE(offlinerender::renderSong(song, 44100 * 5, longRing));
    EXPECT_EQ(showRing.size(), size_t(44100 * 5 * 2));
    EXPECT_EQ(showRing, longRing);
    // Rules out two silent renders, which would be equal without proving anything.
    EXPECT_NE(std::count(showRing.begin(), showRing.end(), 0), ptrdiff_t(showRing.size()));
    music::freeSong(song);
}

}  // namespace
