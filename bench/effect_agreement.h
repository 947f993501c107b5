// One effect fixture set beside the peers: its rows in time against
// libopenmpt's, its ticks (pitch, volume, panning, channel by channel) against
// libxmp's, each channel's heard level tick by tick against libopenmpt's, and
// the loudness and band measures against both.
#pragma once

#include <string>
#include <vector>

#include "bench/effect_fixtures.h"
#include "music/profile.h"

namespace agreement {

struct FixtureReport {
    std::string name;
    Authority authority = Authority::both;
    std::string why;
    // ours-openmpt, ours-xmp, openmpt-xmp
    double loudness[3] = {};
    double bands[3] = {};
    // The first place each comparison parts, empty where it does not.
    std::string rows;   // against libopenmpt's row starts
    std::string ticks;  // against libxmp's ticks
    std::string levels; // each channel's heard level tick by tick, against libopenmpt's
    // What fails the fixture, by its authority; empty when it passes.
    std::vector<std::string> failures;
    bool passed() const { return failures.empty(); }
};

// What ours must reach on both measures: against libopenmpt always, and
// against libxmp too where the peers agree. The band measure forgives a small
// vibrato (0.96 for one left out entirely), so libopenmpt's mark is high;
// libxmp's is where the peers themselves stand on these fixtures.
inline constexpr double openmptAgreement = 0.98;
inline constexpr double fixtureAgreement = 0.95;
// How far below the peers' agreement with each other ours may stand against
// libopenmpt where that agreement is under openmptAgreement.
inline constexpr double peerMargin = 0.01;

FixtureReport compareFixture(const EffectFixture& fixture, music::Profile profile);

// The peers alone against each other on a fixture: loudness and bands of
// libopenmpt against libxmp. False, with the reason, when one refuses it.
bool peersAgreement(const EffectFixture& fixture, double& loudness, double& bands, std::string& error);

// The report as a few lines for people.
std::string describe(const FixtureReport& report);

}  // namespace agreement
