// The names of the pattern commands, as a musician reads them in a tracker:
// the effect column's (with E and X split by their sub-command) and the
// volume column's.
#pragma once

#include <cstdint>
#include <string>

namespace music {

// Groups effect-column cells that do one thing: the effect number (0..35),
// and for E and X the parameter's high nibble, which picks the sub-command.
// Ordered as a tracker lists the effects.
int32_t effectCommandKey(uint8_t effect, uint8_t param);
// "3xx tone portamento", "E9x retrigger note"; a number no tracker gives a
// meaning reads "Ixx (no XM effect)".
std::string effectCommandName(int32_t key);

// Groups volume-column bytes that do one thing: 0x10..0x50 together (set
// volume), above that the high nibble.
int32_t volumeCommandKey(uint8_t volume);
// "Cx set panning", "10-50 set volume".
std::string volumeCommandName(int32_t key);

}  // namespace music
