// The pattern commands' names, in one table per column.
#include "music/effect_names.h"

namespace music {

namespace {

// Effects 14 (E) and 33 (X) use their parameter's high nibble to pick a sub-command, so their keys
// keep that nibble; all other effects drop it.
constexpr uint8_t extendedEffect = 14;     // E: the sub-command in the high nibble
constexpr uint8_t extraFineEffect = 33;    // X: the same
// Keys run up to 35 * 16 + 15; a key's effect part is key / 16.
constexpr int32_t effectNumbers = 36;      // 0-9, then A-Z

// Indexed by effect number; null where the XM format defines no effect.
const char* const effectNames[effectNumbers] = {
    "0xy arpeggio",
    "1xx portamento up",
    "2xx portamento down",
    "3xx tone portamento",
    "4xy vibrato",
    "5xy tone portamento and volume slide",
    "6xy vibrato and volume slide",
    "7xy tremolo",
    "8xx set panning",
    "9xx sample offset",
    "Axy volume slide",
    "Bxx position jump",
    "Cxx set volume",
    "Dxx pattern break",
    nullptr,  // E: by sub-command below
    "Fxx set speed or tempo",
    "Gxx set global volume",
    "Hxy global volume slide",
    nullptr,
    nullptr,
    "Kxx key off",
    "Lxx set envelope position",
    nullptr,
    nullptr,
    nullptr,
    "Pxy panning slide",
    nullptr,
    "Rxy multi retrigger",
    nullptr,
    "Txy tremor",
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // X: by sub-command below
    nullptr,
    nullptr,
};

// Indexed by the E sub-command, the key's low nibble, so a key of 14 * 16 + 9 reads "E9x retrigger
// note".
const char* const extendedNames[16] = {
    "E0x Amiga filter",          "E1x fine portamento up",  "E2x fine portamento down",
    "E3x glissando control",     "E4x vibrato waveform",    "E5x set finetune",
    "E6x pattern loop",          "E7x tremolo waveform",    "E8x set panning",
    "E9x retrigger note",        "EAx fine volume slide up", "EBx fine volume slide down",
    "ECx note cut",              "EDx note delay",          "EEx pattern delay",
    "EFx (no XM effect)",
};

// Indexed by volumeCommandKey's result: every byte from 0x10 to 0x50 maps to 1, so slots 2 to 4
// stay empty.
const char* const volumeNames[16] = {
    "0x (no command)",
    "10-50 set volume",
    nullptr,
    nullptr,
    nullptr,
    "51-5F (no command)",
    "6x volume slide down",
    "7x volume slide up",
    "8x fine volume slide down",
    "9x fine volume slide up",
    "Ax set vibrato speed",
    "Bx vibrato",
    "Cx set panning",
    "Dx panning slide left",
    "Ex panning slide right",
    "Fx tone portamento",
};

// Gives 0..9 as digits and 10..35 as letters: 18 gives 'I', 33 gives 'X'.
char effectLetter(int32_t effect) { return char(effect < 10 ? '0' + effect : 'A' + effect - 10); }

}  // namespace

// Example: E93 gives 14 * 16 + 9 = 233, while 320 gives 3 * 16 = 48, the same key as 3FF.
int32_t effectCommandKey(uint8_t effect, uint8_t param) {
    const bool bySubCommand = effect == extendedEffect || effect == extraFineEffect;
    return int32_t(effect) * 16 + (bySubCommand ? param >> 4 : 0);
}

std::string effectCommandName(int32_t key) {
    const int32_t effect = key / 16;
    const int32_t sub = key % 16;
    // An effect number above the table is named by its number: key 600 reads "effect 37 (no XM
    // effect)".
    if (effect >= effectNumbers) return "effect " + std::to_string(effect) + " (no XM effect)";
    if (effect == extendedEffect) return extendedNames[sub];
    if (effect == extraFineEffect) {
        if (sub == 1) return "X1x extra fine portamento up";
        if (sub == 2) return "X2x extra fine portamento down";
        // Any other X sub-command is named by its letter: sub 10 gives "XAx (no XM effect)".
        return std::string("X") + effectLetter(sub) + "x (no XM effect)";
    }
    if (effectNames[effect] != nullptr) return effectNames[effect];
    // An empty slot is named by its letter: effect 18 gives "Ixx (no XM effect)".
    return std::string(1, effectLetter(effect)) + "xx (no XM effect)";
}

// Example: 0x40 and 0x50 both give 1, 0x5A gives 5 and 0x0F gives 0.
int32_t volumeCommandKey(uint8_t volume) {
    // 0x50 is the top of the set-volume range, not a 5x command.
    return volume >= 0x10 && volume <= 0x50 ? 1 : volume >> 4;
}

// The mask keeps any key within the table's 16 entries.
std::string volumeCommandName(int32_t key) { return volumeNames[key & 15]; }

}  // namespace music
