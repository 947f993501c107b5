#include "audio/embedded_module.h"
#include "music/player.h"
#include "music/player_state.h"
#include "music/song.h"
#include "music/song_length.h"
#include "music/xm_loader.h"
#include "platform/resources.h"
#include "tools/compose/tune.h"
#include "tools/compose/tune_module.h"
#include "tools/xmwriter/xm_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace music;

// The module the show carries, read the way the show reads it.
class EmbeddedTune : public ::testing::Test {
protected:
    void SetUp() override {
        LoadError error;
        song_ = loadSong(embeddedModuleCallbacks, "105", nullptr, &error);
        ASSERT_NE(song_, nullptr) << error.message;
    }
    std::unique_ptr<Song> song_;
};

TEST_F(EmbeddedTune, KeepsTheShapeTheShowIsTimedTo) {
    EXPECT_LE(platform::findResource(moduleResourceId).size, 256u * 1024u);
    EXPECT_EQ(song_->channelCount, 16);
    EXPECT_EQ(song_->songLength, 17);
    EXPECT_EQ(song_->defaultSpeed, 5);
    EXPECT_EQ(song_->defaultBpm, 155);
    EXPECT_TRUE(song_->flags & linearFrequencyTable);
    EXPECT_EQ(Player(*song_).state().samplesPerTick, 711);
    // Played to its end, the order list once through: some 87.7 s.
    EXPECT_EQ(measureSongLength(*song_, 44100).frames, 17 * 64 * 5 * 711);
    for (int order = 0; order < song_->songLength; ++order)
        EXPECT_EQ(song_->patterns[song_->orderTable[order]].rowCount, 64) << "order " << order;
}

// The player implements only part of the effect set; the tune is written so
// that it sounds the same in ours as in any other player.
TEST_F(EmbeddedTune, UsesNotesInstrumentsKeyOffsAndSetVolumeOnly) {
    for (int p = 0; p < song_->patternCount; ++p) {
        const Pattern& pattern = song_->patterns[p];
        ASSERT_NE(pattern.cells, nullptr);
        for (int i = 0; i < pattern.rowCount * song_->channelCount; ++i) {
            const Cell& c = pattern.cells[i];
            const std::string where = "pattern " + std::to_string(p) + " cell " + std::to_string(i);
            EXPECT_EQ(c.effect, 0) << where;
            EXPECT_EQ(c.param, 0) << where;
            EXPECT_TRUE(c.note <= 96 || c.note == keyOffNote) << where;
            EXPECT_LE(c.instrument, song_->instrumentCount) << where;
            EXPECT_TRUE(c.volume == 0 || (c.volume >= 0x10 && c.volume <= 0x50)) << where;
        }
    }
}

TEST_F(EmbeddedTune, HasSevenEnvelopedInstrumentsOfOneSampleOfEachKind) {
    ASSERT_EQ(song_->instrumentCount, 7);
    bool forward16 = false, forward8 = false, pingPong8 = false, oneShot8 = false;
    for (int i = 0; i < song_->instrumentCount; ++i) {
        const Instrument& ins = song_->instruments[i];
        ASSERT_EQ(ins.sampleCount, 1) << "instrument " << i + 1;
        EXPECT_TRUE(ins.volumeEnvelope.type & envelopeOn) << "instrument " << i + 1;
        EXPECT_GT(ins.fadeout, 0) << "a released note must die away, instrument " << i + 1;
        const Sample& s = *ins.samples[0];
        EXPECT_GT(s.length, 0u);
        EXPECT_GT(s.volume, 0);
        // The loader widens 8-bit data; their stored width shows in the low bytes.
        bool wide = false;
        for (uint32_t f = 0; f < s.length; ++f) wide |= (s.data[f] & 0xff) != 0;
        forward16 |= wide && s.loopType == loopForward;
        forward8 |= !wide && s.loopType == loopForward;
        pingPong8 |= !wide && s.loopType == loopPingPong;
        oneShot8 |= !wide && s.loopType == loopNone;
    }
    EXPECT_TRUE(forward16 && forward8 && pingPong8 && oneShot8);
}

// The build embeds what the composer writes; the same source must give the
// same bytes, and the score must expand without a mistake.
TEST(TuneBytes, TheEmbeddedModuleIsWhatTheComposerWritesNow) {
    compose::Tune tune;
    std::string error;
    ASSERT_TRUE(compose::composeTune(tune, error)) << error;
    const std::vector<uint8_t> written = xmwriter::writeXm(compose::tuneModule(tune));
    const platform::ResourceBytes embedded = platform::findResource(moduleResourceId);
    ASSERT_NE(embedded.data, nullptr);
    EXPECT_EQ(written, std::vector<uint8_t>(embedded.data, embedded.data + embedded.size));
}

}  // namespace
