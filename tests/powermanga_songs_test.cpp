// Three whole songs from Debian's powermanga-data, played in the tracker
// profile: loudness and bands must follow both peers at 0.98 or better, where
// the peers agree with each other at 0.985-0.999, and the song must last as
// long as libopenmpt says within a quarter of a second. The songs stay where
// the package installs them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/agreement_measures.h"
#include "bench/song_renders.h"

namespace {

using namespace agreement;

class PowermangaSongs : public testing::TestWithParam<const char*> {};

TEST_P(PowermangaSongs, TrackerProfileFollowsBothPeers) {
    const std::string path = std::string("/usr/share/games/powermanga/sounds/music_") + GetParam() + ".zik";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << path << " missing: scripts/setup.sh test installs powermanga-data";

    SongFacts facts;
    std::string error;
    ASSERT_TRUE(songFacts(bytes, music::Profile::tracker, facts, error)) << error;
    EXPECT_NEAR(facts.seconds[ours], facts.seconds[openmpt], 0.25);

    std::vector<int16_t> pcm[sideCount];
    ASSERT_TRUE(renderSides(bytes, music::Profile::tracker, uint32_t(facts.seconds[openmpt] * sampleRate), -1, pcm,
                            error))
        << error;
    Measured m[sideCount];
    for (int s = 0; s < sideCount; ++s) m[s] = measure(pcm[s]);
    for (const Side peer : {openmpt, xmp}) {
        EXPECT_GE(loudnessAgreement(m[ours], m[peer]), 0.98) << "loudness against " << sideNames[peer];
        EXPECT_GE(bandAgreement(m[ours], m[peer]), 0.98) << "bands against " << sideNames[peer];
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, PowermangaSongs, testing::Values("congratulations", "game", "menu"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
