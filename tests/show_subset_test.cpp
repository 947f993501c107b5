// The show's subset as xmtool names it, held against what the show profile
// does: a command it is said to ignore leaves the sound as the empty cell
// leaves it, and one it is said to act on changes it.
#include "music/show_subset.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "music/effect_names.h"
#include "music/player.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {

constexpr int32_t renderedFrames = 6 * 882 * 5;  // five rows at speed 6, 125 BPM

// A note, then a slow tone portamento to another, so that row 2 finds a
// slide target, a sounding note and room on every side: the cell under test
// stands alone on row 2, without a note.
std::vector<int16_t> renderShowProfile(const xmwriter::XmCell& tested) {
    using namespace xmwriter;
    XmModule m;
    m.channelCount = 1;
    m.orders = {0};
    XmPattern p;
    p.rowCount = 5;
    p.cells.resize(5);
    p.cells[0] = {49, 1, 0x30, 0, 0};
    p.cells[1] = {53, 0, 0, 3, 0x01};
    p.cells[2] = tested;
    m.patterns = {p};
    XmSample saw;
    for (int k = 0; k < 100; ++k) saw.frames.push_back(int16_t(k * 2 - 100));
    saw.loop = XmLoop::forward;
    saw.loopLengthFrames = 100;
    XmInstrument ins;
    ins.samples = {saw};
    m.instruments = {ins};
    music::LoadError error;
    const std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(writeXm(m), nullptr, &error);
    EXPECT_NE(song, nullptr) << error.message;
    std::vector<int16_t> pcm(size_t(renderedFrames) * 2);
    if (song == nullptr) return pcm;
    music::Player player(*song, music::defaultMixRate, music::Profile::show);
    player.render(pcm.data(), renderedFrames);
    return pcm;
}

// A parameter each command shows itself with: a speed the row already has, or
// a panning the sample already has, would hide a command that acts.
uint8_t telltaleParam(uint8_t effect, uint8_t sub) {
    switch (effect) {
        case 0: return 0x37;   // arpeggio by 3 and 7 semitones
        case 8: return 0x10;   // panning far from the centre
        case 10: return 0x04;  // slide down
        case 13: return 0x00;  // break to row 0
        case 15: return 0x03;  // speed 3
        case 20: return 0x00;  // key off at once
        case 27: return 0x13;  // retrigger every 3 ticks, one step down
        case 14:
        case 33: return uint8_t(sub << 4 | 2);
        default: return 0x08;
    }
}

TEST(ShowSubset, EffectColumnAsTheShowProfilePlaysIt) {
    const std::vector<int16_t> empty = renderShowProfile({});
    int acted = 0;
    for (uint8_t effect = 0; effect < 36; ++effect) {
        const bool bySubCommand = effect == 14 || effect == 33;
        for (uint8_t sub = 0; sub < (bySubCommand ? 16 : 1); ++sub) {
            const uint8_t param = telltaleParam(effect, sub);
            SCOPED_TRACE(music::effectCommandName(music::effectCommandKey(effect, param)));
            const bool changed = renderShowProfile({0, 0, 0, effect, param}) != empty;
            EXPECT_EQ(changed, music::showActsOnEffect(effect, param));
            acted += changed;
        }
    }
    EXPECT_EQ(acted, 10) << "0xy, 1xx, 2xx, 3xx, 8xx, Axy, Dxx, Fxx, Kxx, Rxy";
}

TEST(ShowSubset, VolumeColumnAsTheShowProfilePlaysIt) {
    const std::vector<int16_t> empty = renderShowProfile({});
    // One byte of each command, with a value the sound shows (row 0 set the
    // volume to 32).
    for (const uint8_t volume : {0x04, 0x10, 0x20, 0x50, 0x55, 0x64, 0x74, 0x84, 0x94, 0xA4, 0xB4, 0xC2,
                                 0xD4, 0xE4, 0xF8}) {
        SCOPED_TRACE(music::volumeCommandName(music::volumeCommandKey(volume)));
        SCOPED_TRACE(int(volume));
        const bool changed = renderShowProfile({0, 0, volume, 0, 0}) != empty;
        EXPECT_EQ(changed, music::showActsOnVolumeColumn(volume));
    }
}

}  // namespace
