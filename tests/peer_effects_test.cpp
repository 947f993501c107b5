// The tracker profile's effects against libopenmpt and libxmp: each fixture of
// bench/effect_fixtures played by all three, its rows in time, its ticks and
// its loudness and bands held to the peer the table names. build/bin/effect_agreement
// prints the same comparison for people.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "bench/effect_agreement.h"
#include "bench/effect_fixtures.h"

namespace agreement {

// Failures name the fixture rather than dump its bytes.
void PrintTo(const EffectFixture& fixture, std::ostream* out) { *out << fixture.name; }

}  // namespace agreement

namespace {

using agreement::Authority;
using agreement::EffectFixture;

class PeerEffects : public testing::TestWithParam<EffectFixture> {};

TEST_P(PeerEffects, TrackerProfilePlaysAsThePeersPlay) {
    const agreement::FixtureReport report = agreement::compareFixture(GetParam(), music::Profile::tracker);
    EXPECT_TRUE(report.passed()) << agreement::describe(report);
}

// The table's authority field is a claim about the peers: where it says they
// agree, they must, or the ticks ours is held to would be libxmp's quirks.
TEST_P(PeerEffects, PeersAgreeWhereTheTableSaysTheyDo) {
    const EffectFixture& fixture = GetParam();
    if (fixture.authority != Authority::both) {
        EXPECT_FALSE(fixture.why.empty()) << "say why libopenmpt decides " << fixture.name;
        return;
    }
    double loudness = 0, bands = 0;
    std::string error;
    ASSERT_TRUE(agreement::peersAgreement(fixture, loudness, bands, error)) << error;
    EXPECT_GE(loudness, agreement::fixtureAgreement) << fixture.name;
    EXPECT_GE(bands, agreement::fixtureAgreement) << fixture.name;
}

std::string testName(const testing::TestParamInfo<EffectFixture>& info) {
    std::string name;
    for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerEffects, testing::ValuesIn(agreement::effectFixtures()), testName);

}  // namespace
