// The player object: players share nothing, and the pull call's bits do not
// depend on how the caller cuts its requests.
#include "music/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/embedded_module.h"
#include "music/xm_loader.h"
#include "tests/replayer_fixture.h"

namespace {

using namespace replayer_test;

SongPtr embeddedTune() {
    music::LoadError error;
    SongPtr song = music::loadSong(music::embeddedModuleCallbacks, "0", nullptr, &error);
    EXPECT_NE(song, nullptr) << error.message;
    return song;
}

// Four channels of notes with a looping sample, an envelope and tempo 155.
SongPtr busySong() {
    TestModule m;
    m.channels = 4;
    m.bpm = 155;
    std::vector<Row> rows;
    for (int row = 0; row < 64; ++row) {
        Row r(4);
        for (int ch = 0; ch < 4; ++ch) {
            if ((row + ch) % (ch + 2) == 0) {
                r[size_t(ch)] = cell(uint8_t(37 + (row * 5 + ch * 7) % 36), 1, uint8_t(0x20 + row % 0x30));
            }
        }
        rows.push_back(r);
    }
    m.patterns = {rows};
    m.instruments[0].looped = true;
    m.instruments[0].lengthFrames = 400;
    m.instruments[0].volumeEnvelope = envelope({{0, 64}, {8, 40}, {30, 10}}, music::envelopeOn);
    return buildSong(m);
}

std::vector<int16_t> renderAlone(const music::Song& song, int32_t frames) {
    music::Player player(song);
    std::vector<int16_t> pcm(size_t(frames) * 2);
    player.render(pcm.data(), frames);
    return pcm;
}

TEST(Player, PlayersSideBySideGiveTheBitsOfEachAlone) {
    const SongPtr tune = embeddedTune();
    const SongPtr busy = busySong();
    ASSERT_TRUE(tune && busy);
    constexpr int32_t frames = 20 * 44100;
    const std::vector<int16_t> tuneAlone = renderAlone(*tune, frames);
    const std::vector<int16_t> busyAlone = renderAlone(*busy, frames);

    // Two players of one Song and one of another, in turns of different sizes.
    music::Player first(*tune), second(*tune), other(*busy);
    std::vector<int16_t> a(tuneAlone.size()), b(tuneAlone.size()), c(busyAlone.size());
    for (int32_t done = 0, turn = 0; done < frames; ++turn) {
        const int32_t run = std::min(frames - done, 300 + 97 * (turn % 11));
        first.render(a.data() + size_t(done) * 2, run);
        other.render(c.data() + size_t(done) * 2, run);
        second.render(b.data() + size_t(done) * 2, run);
        done += run;
    }
    EXPECT_TRUE(a == tuneAlone);
    EXPECT_TRUE(b == tuneAlone);
    EXPECT_TRUE(c == busyAlone);
    EXPECT_NE(std::count(c.begin(), c.end(), 0), ptrdiff_t(c.size()));
}

TEST(Player, RestartPlaysTheSameAgainAndReportsWhereItIs) {
    const SongPtr busy = busySong();
    ASSERT_TRUE(busy);
    music::Player player(*busy);
    EXPECT_EQ(player.position().elapsedMs, 0);
    std::vector<int16_t> once(44100 * 2), again(44100 * 2);
    player.render(once.data(), 884);
    // The first block: 711 + 173 frames, 16 + 3 ms.
    EXPECT_EQ(player.position().elapsedMs, 19);
    // A piece that ends inside a block has the whole block mixed.
    player.render(once.data() + 884 * 2, 100);
    EXPECT_EQ(player.position().elapsedMs, 38);
    player.render(once.data() + 984 * 2, 44100 - 984);
    // Whole blocks are mixed: 50 of 884 frames hold 63 ticks of 711, rows of 6.
    EXPECT_EQ(player.position().row, 10);
    player.restart();
    player.render(again.data(), 44100);
    EXPECT_TRUE(once == again);
}

}  // namespace
