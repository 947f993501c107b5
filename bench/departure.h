// Where our render starts to leave the peers': the first second in which ours
// differs from both while they agree with each other, and the channel that
// differs there, found by playing each channel alone in all three players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/agreement_measures.h"
#include "bench/song_renders.h"

namespace agreement {

// How far ours stands from the peers over frames [first, first + count) while
// they agree: 0 when it does not, or when they do not. Levels are compared
// after taking off each side's offset (its whole song's level), since the
// players mix at different gains.
double departureScore(const Measured (&m)[sideCount], const double (&offsetDb)[sideCount], size_t first,
                      size_t count);

// A score above this is a difference a listener hears.
inline constexpr double departureThreshold = 0.15;

// Each side's whole-song level, the offsets departureScore takes off.
void levelOffsets(const Measured (&m)[sideCount], double (&offsetDb)[sideCount]);

// The first whole second whose score passes the threshold; -1 when none does.
int32_t firstDepartingSecond(const Measured (&m)[sideCount]);

// The channel that, played alone, departs most in the two seconds from
// `second`, when it passes half the threshold; -1 when no channel alone does
// (the difference is in how they mix, or too spread to tell). The error is set when a player fails.
int32_t departingChannel(const std::vector<uint8_t>& module, music::Profile profile, int32_t channelCount,
                         int32_t second, const double (&offsetDb)[sideCount], std::string& error);

}  // namespace agreement
