// The two ways one player plays a module: as the show plays its own tune, or
// as the format's tracker plays any song.
#pragma once

#include <cstdint>

namespace music {

enum class Profile : uint8_t {
    // The effect subset the show's tune was written with, exactly as the show
    // has always played it: its WAVs and fingerprints depend on every bit.
    show,
    // Every effect of the effect and volume columns, the instrument's
    // auto-vibrato and the quirks real songs rely on, as the tracker plays
    // them: what musicians hear in xmtool.
    tracker,
};

// "show" or "tracker".
const char* profileName(Profile profile);
// False for any other text.
bool parseProfile(const char* text, Profile& profile);

}  // namespace music
