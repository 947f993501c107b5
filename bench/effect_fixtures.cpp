// The fixtures. Every module has the same two instruments unless a fixture
// changes them: 1 a looped square wave, 2 a looped saw, both at full volume and
// centred; instrument 3, where it exists, is the fixture's own. Notes use the
// file's numbers (C-4 = 49).
#include "bench/effect_fixtures.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace agreement {
namespace {

using xmwriter::XmCell;
using xmwriter::XmInstrument;
using xmwriter::XmModule;
using xmwriter::XmPattern;
using xmwriter::XmSample;

// Note numbers count semitones from the file's C-4 = 49: E-4 is 4 above it, G-4 is 7 above, and
// C-5 is an octave above at 61.
constexpr uint8_t C4 = 49, E4 = 53, G4 = 56, C5 = 61, keyOff = xmwriter::xmKeyOff;

// One cycle of 32 frames: C-4 sounds at 8363 / 32 = 261 Hz.
XmSample waveSample(bool saw, uint32_t frames = 256) {
    XmSample s;
    s.bits = 16;
    for (uint32_t f = 0; f < frames; ++f) {
        // Each frame's place in a 32-frame cycle, so the default 256 frames hold exactly 8 whole
        // cycles.
        const int32_t phase = int32_t(f % 32);
        // The saw climbs 1500 a frame, from -24000 at phase 0 to 22500 at phase 31. The square
        // holds 12000 for the first 16 frames and -12000 for the rest. Both stay inside int16.
        s.frames.push_back(int16_t(saw ? (phase - 16) * 1500 : (phase < 16 ? 12000 : -12000)));
    }
    s.loop = xmwriter::XmLoop::forward;
    // The loop length is the sample's whole frame count.
    s.loopLengthFrames = frames;
    return s;
}

// Wraps one sample in an instrument whose other fields keep their defaults. Cells name instruments
// from 1, in the order they are pushed onto the module.
XmInstrument instrument(XmSample sample) {
    XmInstrument in;
    in.samples.push_back(std::move(sample));
    return in;
}

// A saw of 4096 frames, not looped, whose loudness falls from full to nothing:
// where a sample offset starts it is heard in the level.
XmSample fallingSample() {
    XmSample s;
    s.bits = 16;
    constexpr int32_t length = 4096;
    // The 32-frame saw scaled by (length - f) / length in integer arithmetic. At f = 2048 the
    // -24000 of phase 0 becomes -24000 * 2048 / 4096 = -12000. The largest product, about 98
    // million, fits int32.
    for (int32_t f = 0; f < length; ++f)
        s.frames.push_back(int16_t((f % 32 - 16) * 1500 * (length - f) / length));
    return s;
}

// One cell and the place it goes, for pattern to lay out.
struct Put {
    int row;
    int channel;
    XmCell cell;
};
using Puts = std::vector<Put>;

// Every field left out is 0. Fixtures use note 0 for a cell with no note, as in the rows that give
// only an instrument number.
XmCell cell(uint8_t note, uint8_t ins = 0, uint8_t volume = 0, uint8_t effect = 0, uint8_t param = 0) {
    return XmCell{note, ins, volume, effect, param};
}
XmCell fx(uint8_t effect, uint8_t param) { return cell(0, 0, 0, effect, param); }
XmCell vol(uint8_t volume) { return cell(0, 0, volume); }

XmPattern pattern(const std::vector<Put>& puts, int channels, uint16_t rows = 16) {
    XmPattern p;
    p.rowCount = rows;
    p.cells.resize(size_t(rows) * size_t(channels));
    // Cells are row-major, one row of channels after another. at() throws std::out_of_range for a
    // Put beyond the rows or channels, and a later Put on the same cell replaces an earlier one.
    for (const Put& put : puts) p.cells.at(size_t(put.row) * size_t(channels) + size_t(put.channel)) = put.cell;
    return p;
}

// The same effect on every row of a stretch of one channel.
std::vector<Put> repeated(int channel, int firstRow, int lastRow, XmCell c) {
    std::vector<Put> out;
    // Both ends are included: repeated(0, 1, 5, c) fills rows 1 to 5, five cells.
    for (int r = firstRow; r <= lastRow; ++r) out.push_back({r, channel, c});
    return out;
}

std::vector<Put> operator+(std::vector<Put> a, const std::vector<Put>& b) {
    // Keeps a's order, then b's, so where both place the same cell, b's wins once pattern lays
    // them out.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

XmModule baseModule(int channels) {
    XmModule m;
    m.name = "peer fixture";
    m.channelCount = uint16_t(channels);
    // One order naming pattern 0, so the song is that pattern played once. Fixtures that need more
    // reset orders and push more patterns.
    m.orders = {0};
    // The square pushed first becomes instrument 1 and the saw instrument 2. Any instrument a
    // fixture pushes after them is 3.
    m.instruments.push_back(instrument(waveSample(false)));
    m.instruments.push_back(instrument(waveSample(true)));
    return m;
}

// Gathers fixtures in the order they are added. The reference add returns points into the vector,
// and the next add may reallocate it, so callers finish with the reference first, as with tremolo,
// fineSlides and vibratoSpeed.
class Table {
public:
    // One pattern played once.
    EffectFixture& add(std::string name, const std::vector<Put>& puts, int channels = 1) {
        XmModule m = baseModule(channels);
        m.patterns.push_back(pattern(puts, channels));
        return add(std::move(name), std::move(m));
    }
    EffectFixture& add(std::string name, XmModule module) {
        // A new fixture is held to both peers, with no reason given; differ narrows that.
        fixtures_.push_back({std::move(name), std::move(module), Authority::both, ""});
        return fixtures_.back();
    }
    // Moves the list out; call it once, at the end.
    std::vector<EffectFixture> take() { return std::move(fixtures_); }

private:
    std::vector<EffectFixture> fixtures_;
};

// Sets the fixture's authority to libopenmpt alone and records why the peers part on it.
void differ(EffectFixture& f, std::string why) {
    f.authority = Authority::openmpt;
    f.why = std::move(why);
}

XmInstrument envelopeInstrument(std::vector<xmwriter::XmEnvelopePoint> points, uint8_t type, uint8_t sustain = 0,
                                uint16_t fadeout = 0) {
    // Built on the looped saw. Type, sustain and fadeout go into the file as given, with sustain
    // and fadeout 0 unless a caller asks otherwise.
    XmInstrument in = instrument(waveSample(true));
    in.volumeEnvelope.points = std::move(points);
    in.volumeEnvelope.type = type;
    in.volumeEnvelope.sustain = sustain;
    in.fadeout = fadeout;
    return in;
}

XmInstrument vibratoInstrument(uint8_t type, uint8_t sweep, uint8_t depth, uint8_t rate) {
    // Built on the looped square. The four values are written unchanged into the instrument's
    // auto-vibrato fields.
    XmInstrument in = instrument(waveSample(false));
    in.vibratoType = type;
    in.vibratoSweep = sweep;
    in.vibratoDepth = depth;
    in.vibratoRate = rate;
    return in;
}

}  // namespace

std::vector<EffectFixture> effectFixtures() {
    Table t;
    // C-4 on instrument 1 with nothing else in the cell, the start of most one-channel fixtures.
    const XmCell c4 = cell(C4, 1);

    // The effect column.
    differ(t.add("0xy arpeggio", Puts{{0, 0, cell(C4, 1, 0, 0x0, 0x37)}} + repeated(0, 1, 7, fx(0x0, 0x37)) +
                              Puts{{8, 0, cell(C5, 2, 0, 0x0, 0x4C)}} + repeated(0, 9, 12, fx(0x0, 0x4C))),
           "libxmp plays x before y; libopenmpt, as the tracker that counts a row's ticks down, y first at speed 6");
    // Six rows of 108, then four rows of 100, so the fixture also covers a zero parameter after a
    // non-zero one. The same shape recurs in most slide fixtures below.
    t.add("1xx portamento up", Puts{{0, 0, cell(C4, 1, 0, 0x1, 0x08)}} + repeated(0, 1, 5, fx(0x1, 0x08)) +
                                   repeated(0, 6, 9, fx(0x1, 0x00)));
    // The same as 1xx, downward from C-5.
    t.add("2xx portamento down", Puts{{0, 0, cell(C5, 1, 0, 0x2, 0x08)}} + repeated(0, 1, 5, fx(0x2, 0x08)) +
                                     repeated(0, 6, 9, fx(0x2, 0x00)));
    // C-4, then G-4 with 310 on row 2 starts the slide, and 300 rows carry it on. Row 8 slides
    // back to C-4 at the slower 304.
    t.add("3xx tone portamento", Puts{{0, 0, c4}, {2, 0, cell(G4, 1, 0, 0x3, 0x10)}} + repeated(0, 3, 6, fx(0x3, 0x00)) +
                                     Puts{{8, 0, cell(C4, 1, 0, 0x3, 0x04)}} +
                                     repeated(0, 9, 12, fx(0x3, 0x00)));
    // Rows 6 to 9 change both speed and depth with 42F. The 400 rows around them give a zero
    // parameter.
    t.add("4xy vibrato", Puts{{0, 0, cell(C4, 1, 0, 0x4, 0x48)}} + repeated(0, 1, 5, fx(0x4, 0x00)) +
                             repeated(0, 6, 9, fx(0x4, 0x2F)) + repeated(0, 10, 12, fx(0x4, 0x00)));
    // The tone portamento toward G-4 keeps the speed set by 308 on row 2. The 5xy parameter slides
    // the volume, down with 502 and then up with 510.
    t.add("5xy tone portamento and volume slide", Puts{{0, 0, c4}, {2, 0, cell(G4, 1, 0, 0x3, 0x08)}} +
                                                      repeated(0, 3, 9, fx(0x5, 0x02)) +
                                                      repeated(0, 10, 13, fx(0x5, 0x10)));
    // Row 0's 446 sets the vibrato that the 6xy rows carry on under a volume slide, down with 602
    // and then up with 620.
    t.add("6xy vibrato and volume slide", Puts{{0, 0, cell(C4, 1, 0, 0x4, 0x46)}} + repeated(0, 1, 8, fx(0x6, 0x02)) +
                                              repeated(0, 9, 12, fx(0x6, 0x20)));
    // Starts at volume-column 0x30, below full volume.
    EffectFixture& tremolo = t.add("7xy tremolo", Puts{{0, 0, cell(C4, 1, 0x30, 0x7, 0x48)}} + repeated(0, 1, 7, fx(0x7, 0x00)) +
                             repeated(0, 8, 11, fx(0x7, 0x2F)));
    differ(tremolo, "libxmp's tremolo swings less deep than libopenmpt's (bands 0.94 between them)");
    // Two channels: the square far left (800) and the saw far right (8FF). Then channel 0 moves to
    // C0 on row 4, and channel 1 to 40 on row 8.
    t.add("8xx panning", Puts{{0, 0, cell(C4, 1, 0, 0x8, 0x00)}, {0, 1, cell(G4, 2, 0, 0x8, 0xFF)}, {4, 0, fx(0x8, 0xC0)},
                          {8, 1, fx(0x8, 0x40)}}, 2);
    {
        XmModule m = baseModule(1);
        m.instruments.push_back(instrument(fallingSample()));
        // Instrument 3 is the falling saw. A 9xx step is 256 frames in this format, so 908 starts
        // 2048 frames in, at half loudness, and 904 on row 12 starts at 1024. 900 on row 4 and the
        // bare note on row 8 give a zero offset and no offset.
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3, 0, 0x9, 0x08)}, {4, 0, cell(C4, 3, 0, 0x9, 0x00)},
                                      {8, 0, cell(C4, 3)}, {12, 0, cell(C4, 3, 0, 0x9, 0x04)}},
                                     1));
        t.add("9xx sample offset", std::move(m));
    }
    {
        XmModule m = baseModule(1);
        m.instruments.push_back(instrument(fallingSample()));
        // 920 asks for 8192 frames into the 4096-frame falling saw. 940 on row 8 asks for 16384
        // into instrument 1's 256-frame looped square.
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3, 0, 0x9, 0x20)}, {4, 0, cell(C4, 3)},
                                      {8, 0, cell(C4, 1, 0, 0x9, 0x40)}, {12, 0, cell(C4, 3, 0, 0x9, 0x00)}},
                                     1));
        differ(t.add("9xx sample offset past the end", std::move(m)),
               "past the end of a looped sample libxmp plays on, libopenmpt is silent");
    }
    // A04 slides down. Rows of A00 give a zero parameter, A30 slides up, and A3F has both nibbles
    // set.
    differ(t.add("Axy volume slide", Puts{{0, 0, cell(C4, 1, 0, 0xA, 0x04)}} + repeated(0, 1, 4, fx(0xA, 0x00)) +
                                  repeated(0, 5, 8, fx(0xA, 0x30)) + repeated(0, 9, 10, fx(0xA, 0x3F))),
           "with both nibbles set (A3F) libxmp slides on the row's first tick too, libopenmpt as the tracker does not");
    {
        XmModule m = baseModule(1);
        m.orders = {0, 1, 2};
        // B02 on row 4 jumps over order 1, so pattern 1's G-4 sounds only if the jump is missed.
        // Pattern 2's B03 on row 8 names a position past the last order.
        m.patterns.push_back(pattern({{0, 0, c4}, {4, 0, fx(0xB, 0x02)}}, 1));
        m.patterns.push_back(pattern({{0, 0, cell(G4, 2)}}, 1));
        m.patterns.push_back(pattern({{0, 0, cell(E4, 2)}, {8, 0, fx(0xB, 0x03)}}, 1));
        t.add("Bxx position jump", std::move(m));
    }
    // C50 asks for more than the full volume of 0x40. Row 8's C10 comes with a new note.
    t.add("Cxx set volume", Puts{{0, 0, cell(C4, 1, 0, 0xC, 0x40)}, {2, 0, fx(0xC, 0x20)}, {4, 0, fx(0xC, 0x08)},
                             {6, 0, fx(0xC, 0x50)}, {8, 0, cell(G4, 1, 0, 0xC, 0x10)}});
    {
        XmModule m = baseModule(1);
        m.orders = {0, 1};
        // D12, read as two decimal digits, names row 12 of pattern 1, where C-5 stands. The E-4 on
        // row 11 makes landing a row early audible.
        m.patterns.push_back(pattern({{0, 0, c4}, {4, 0, fx(0xD, 0x12)}}, 1));
        m.patterns.push_back(pattern({{0, 0, cell(G4, 2)}, {11, 0, cell(E4, 2)}, {12, 0, cell(C5, 2)}}, 1));
        t.add("Dxx pattern break", std::move(m));
    }
    // Fine slides by 4 on rows 1 to 6, then E10 rows give a zero parameter. E2x below mirrors this
    // downward.
    t.add("E1x fine portamento up", Puts{{0, 0, c4}} + repeated(0, 1, 6, fx(0xE, 0x14)) + repeated(0, 7, 9, fx(0xE, 0x10)));
    t.add("E2x fine portamento down", Puts{{0, 0, c4}} + repeated(0, 1, 6, fx(0xE, 0x24)) + repeated(0, 7, 9, fx(0xE, 0x20)));
    // E31 on row 1 turns glissando on before the tone portamento to C-5 on row 2.
    differ(t.add("E3x glissando", Puts{{0, 0, c4}, {1, 0, fx(0xE, 0x31)}, {2, 0, cell(C5, 1, 0, 0x3, 0x06)}} +
                               repeated(0, 3, 10, fx(0x3, 0x00))),
           "libxmp rounds the slide to the nearest note, libopenmpt to the note at or below it");
    // E41 and E42 each set a vibrato waveform before a 448 vibrato, first on C-4 and then on a new
    // G-4.
    t.add("E4x vibrato waveform", Puts{{0, 0, cell(C4, 1, 0, 0xE, 0x41)}, {1, 0, fx(0x4, 0x48)}} +
                                      repeated(0, 2, 5, fx(0x4, 0x00)) +
                                      Puts{{6, 0, fx(0xE, 0x42)}, {7, 0, cell(G4, 1, 0, 0x4, 0x48)}} +
                                      repeated(0, 8, 11, fx(0x4, 0x00)));
    // The same C-4 under E5F, E51, E58 and then no finetune, four rows apart.
    t.add("E5x finetune", Puts{{0, 0, cell(C4, 1, 0, 0xE, 0x5F)}, {4, 0, cell(C4, 1, 0, 0xE, 0x51)},
                           {8, 0, cell(C4, 1, 0, 0xE, 0x58)}, {12, 0, c4}});
    // E60 on row 2 marks the loop start, and E62 on row 4 sends play back there twice, so rows 2
    // to 4 play three times before C-5 on row 6.
    t.add("E6x pattern loop", Puts{{0, 0, c4}, {2, 0, cell(E4, 1, 0, 0xE, 0x60)}, {3, 0, cell(G4, 1)},
                               {4, 0, fx(0xE, 0x62)}, {6, 0, cell(C5, 2)}});
    {
        // The loop's start row outlives the loop: the tracker starts the next
        // pattern there.
        XmModule m = baseModule(1);
        m.orders = {0, 1};
        // Eight-row patterns. E61 repeats rows 2 to 4 once, and the notes on rows 0, 2 and 5 of
        // pattern 1 tell the possible starting rows apart.
        m.patterns.push_back(pattern({{0, 0, c4}, {2, 0, cell(E4, 1, 0, 0xE, 0x60)}, {4, 0, fx(0xE, 0x61)}}, 1, 8));
        m.patterns.push_back(pattern({{0, 0, cell(G4, 2)}, {2, 0, cell(C5, 2)}, {5, 0, cell(E4, 2)}}, 1, 8));
        differ(t.add("E6x pattern loop, then the next pattern", std::move(m)),
               "libopenmpt starts the next pattern at the loop's start row, as the tracker does; libxmp at its top");
    }
    t.add("E7x tremolo waveform", Puts{{0, 0, cell(C4, 1, 0, 0xE, 0x71)}, {1, 0, fx(0x7, 0x4F)}} +
                                      repeated(0, 2, 5, fx(0x7, 0x00)) +
                                      Puts{{6, 0, cell(C4, 1, 0, 0xE, 0x72)}, {7, 0, fx(0x7, 0x4F)}} +
                                      repeated(0, 8, 11, fx(0x7, 0x00)));
    // E92 on a saw C-4. E93 on row 4 has no note, E94 on row 8 comes with a note at volume 0x20,
    // and E90 gives a zero.
    t.add("E9x retrigger", Puts{{0, 0, cell(C4, 2, 0, 0xE, 0x92)}, {4, 0, cell(0, 0, 0, 0xE, 0x93)},
                            {8, 0, cell(G4, 2, 0x20, 0xE, 0x94)}, {12, 0, fx(0xE, 0x90)}});
    // Starts at volume 0x20. EA4 raises it by 4 once a row, EB8 lowers it by 8, and EA0 gives a
    // zero.
    t.add("EAx EBx fine volume slides", Puts{{0, 0, cell(C4, 1, 0x20, 0, 0)}} + repeated(0, 1, 4, fx(0xE, 0xA4)) +
                                            repeated(0, 5, 9, fx(0xE, 0xB8)) + repeated(0, 10, 11, fx(0xE, 0xA0)));
    // EC3, EC0 and EC9 ask for cuts at ticks 3, 0 and 9. Row 12's E-4 carries no cut.
    t.add("ECx note cut", Puts{{0, 0, cell(C4, 1, 0, 0xE, 0xC3)}, {4, 0, cell(G4, 1, 0, 0xE, 0xC0)},
                           {8, 0, cell(C4, 1, 0, 0xE, 0xC9)}, {12, 0, cell(E4, 1)}});
    // ED3, ED2, ED9 and ED0 delay their notes. ED2 on row 4 also brings volume 0x20 and the other
    // instrument.
    t.add("EDx note delay", Puts{{0, 0, cell(C4, 1, 0, 0xE, 0xD3)}, {4, 0, cell(G4, 2, 0x20, 0xE, 0xD2)},
                             {8, 0, cell(C4, 1, 0, 0xE, 0xD9)}, {12, 0, cell(E4, 1, 0, 0xE, 0xD0)}});
    // EE2 on row 2 and EE1 on row 6 delay the pattern. The A04 on row 3 slides the volume in
    // between.
    t.add("EEx pattern delay", Puts{{0, 0, c4}, {2, 0, cell(G4, 1, 0, 0xE, 0xE2)}, {3, 0, cell(E4, 1, 0, 0xA, 0x04)},
                                {6, 0, cell(C5, 1, 0, 0xE, 0xE1)}});
    // Values below 0x20 set the speed: 3, then 10, then 1 tick a row.
    t.add("Fxx speed", Puts{{0, 0, c4}, {2, 0, cell(G4, 1, 0, 0xF, 0x03)}, {6, 0, cell(E4, 1, 0, 0xF, 0x0A)},
                        {8, 0, cell(C5, 1, 0, 0xF, 0x01)}});
    // Values from 0x20 up set the tempo: 0x50 is 80, 0xC8 is 200, and 0x20, the lowest, is 32.
    t.add("Fxx tempo", Puts{{0, 0, c4}, {2, 0, cell(G4, 1, 0, 0xF, 0x50)}, {6, 0, cell(E4, 1, 0, 0xF, 0xC8)},
                        {10, 0, cell(C5, 1, 0, 0xF, 0x20)}});
    // Effect numbers past 0xF run on through the letters: G is 0x10, H 0x11, K 0x14, L 0x15, P
    // 0x19, R 0x1B, T 0x1D and X 0x21. Global volume set on either channel applies to both.
    t.add("Gxx global volume", Puts{{0, 0, c4}, {0, 1, cell(G4, 2)}, {4, 0, fx(0x10, 0x20)}, {8, 1, fx(0x10, 0x08)},
                                {12, 0, fx(0x10, 0x40)}}, 2);
    // The slide runs on channel 1 while both channels sound. H04 slides down, H00 rows give a
    // zero, and H30 slides back up.
    differ(t.add("Hxy global volume slide", Puts{{0, 0, c4}, {0, 1, cell(G4, 2)}} + repeated(1, 2, 6, fx(0x11, 0x04)) +
                                         repeated(1, 7, 8, fx(0x11, 0x00)) + repeated(1, 9, 12, fx(0x11, 0x30)), 2),
           "libxmp hears each step of a global volume slide a tick later");
    {
        XmModule m = baseModule(1);
        // Instrument 3 is the saw with a three-point envelope, sustain at point index 1 and
        // fadeout 0x400.
        m.instruments.push_back(envelopeInstrument({{0, 64}, {8, 40}, {30, 0}}, 3, 1, 0x400));
        // K02 on row 4 releases the note at tick 2. K00 on row 10 lands on row 8's instrument-1
        // note, which has no envelope. K04 on row 12 comes with a new G-4.
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3)}, {4, 0, fx(0x14, 0x02)}, {8, 0, cell(C4, 1)},
                                      {10, 0, fx(0x14, 0x00)}, {12, 0, cell(G4, 3, 0, 0x14, 0x04)}},
                                     1));
        differ(t.add("Kxx key off", std::move(m)),
               "the peers fade a released note out differently (bands 0.97 between them)");
    }
    {
        XmModule m = baseModule(1);
        // An envelope of type 1 with no sustain or fadeout.
        m.instruments.push_back(envelopeInstrument({{0, 64}, {16, 0}, {32, 64}, {48, 0}}, 1));
        // L10 and L20 move the envelope position, and L00 on row 10 gives a zero.
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3)}, {2, 0, fx(0x15, 0x10)}, {6, 0, cell(C4, 3, 0, 0x15, 0x20)},
                                      {10, 0, fx(0x15, 0x00)}},
                                     1));
        differ(t.add("Lxx envelope position", std::move(m)),
               "after L10 the peers' envelopes stand 4-6 dB apart for a row");
    }
    differ(t.add("Pxy panning slide", Puts{{0, 0, c4}} + repeated(0, 1, 4, fx(0x19, 0x40)) + repeated(0, 5, 8, fx(0x19, 0x00)) +
                                   repeated(0, 9, 12, fx(0x19, 0x08))),
           "libxmp slides the panning the other way (P40 moves it left)");
    // R83, then RA2 with volume 0x20, then R64, each followed by R00 rows that give a zero
    // parameter.
    differ(t.add("Rxy multi retrigger", Puts{{0, 0, cell(C4, 2, 0, 0x1B, 0x83)}} + repeated(0, 1, 3, fx(0x1B, 0x00)) +
                                     Puts{{4, 0, cell(G4, 2, 0x20, 0x1B, 0xA2)}} +
                                     repeated(0, 5, 7, fx(0x1B, 0x00)) +
                                     Puts{{8, 0, cell(C4, 2, 0, 0x1B, 0x64)}, {9, 0, fx(0x1B, 0x00)}}),
           "libopenmpt sets a volume-column volume again at each retrigger, libxmp does not");
    // T21, then rows of T00 as a zero, then T13.
    t.add("Txy tremor", Puts{{0, 0, cell(C4, 1, 0, 0x1D, 0x21)}} + repeated(0, 1, 5, fx(0x1D, 0x00)) +
                            repeated(0, 6, 9, fx(0x1D, 0x13)));
    // X18 slides up extra fine, X10 rows give a zero upward slide, and X2F slides down.
    differ(t.add("X1x X2x extra fine portamento", Puts{{0, 0, c4}} + repeated(0, 1, 5, fx(0x21, 0x18)) +
                                               repeated(0, 6, 7, fx(0x21, 0x10)) + repeated(0, 8, 12, fx(0x21, 0x2F))),
           "X10 and X20 repeat the last extra-fine slide in libopenmpt, do nothing in libxmp");

    // The volume column.
    t.add("volume column 10-50 set volume", Puts{{0, 0, cell(C4, 1, 0x30)}, {2, 0, vol(0x10)}, {4, 0, vol(0x50)},
                                             {6, 0, cell(G4, 1, 0x20)}, {8, 0, vol(0x48)}});
    // 0x6y slides the volume down by y and 0x7y up by y: 2 down, then 3 up, then 15 down.
    t.add("volume column 6x 7x slides", Puts{{0, 0, c4}} + repeated(0, 1, 5, vol(0x62)) + repeated(0, 6, 9, vol(0x73)) +
                                            repeated(0, 10, 12, vol(0x6F)));
    // 0x86 slides down 6 once a row and 0x94 up 4. 0x80 is a fine slide of 0.
    EffectFixture& fineSlides = t.add("volume column 8x 9x fine slides", Puts{{0, 0, c4}} + repeated(0, 1, 5, vol(0x86)) +
                                                 repeated(0, 6, 9, vol(0x94)) + repeated(0, 10, 11, vol(0x80)));
    differ(fineSlides, "a fine slide of 0 in the volume column: libxmp slides on, libopenmpt holds the volume");
    // Row 0's 0xBF sets a vibrato depth of 15. 0xA4 and 0xAF change its speed, and 0xB0 sets its
    // depth to 0.
    EffectFixture& vibratoSpeed = t.add("volume column Ax vibrato speed", Puts{{0, 0, cell(C4, 1, 0xBF)}} + repeated(0, 1, 4, vol(0xA4)) +
                                                repeated(0, 5, 8, vol(0xAF)) + repeated(0, 9, 10, vol(0xB0)));
    differ(vibratoSpeed, "libxmp's vibrato at the volume column's speed swings wider (bands 0.88 between them)");
    // The vibrato starts from 460 in the effect column. Then 0xB4 and 0xBF change its depth from
    // the volume column, and 400 rows carry it on.
    t.add("volume column Bx vibrato depth", Puts{{0, 0, cell(C4, 1, 0, 0x4, 0x60)}} + repeated(0, 1, 4, vol(0xB4)) +
                                                repeated(0, 5, 8, vol(0xBF)) + repeated(0, 9, 10, fx(0x4, 0x00)));
    // 0xCx sets panning in steps of 16, so C0 is far left and CF near right. C8 and C4 follow on
    // the two channels.
    t.add("volume column Cx panning", Puts{{0, 0, cell(C4, 1, 0xC0)}, {0, 1, cell(G4, 2, 0xCF)}, {4, 0, vol(0xC8)},
                                       {8, 1, vol(0xC4)}, {12, 0, cell(C4, 1)}}, 2);
    // 0xDy slides the panning left by y and 0xEy right, with 0xD0 as a zero.
    t.add("volume column Dx Ex panning slides", Puts{{0, 0, c4}} + repeated(0, 1, 4, vol(0xD4)) +
                                                    repeated(0, 5, 10, vol(0xE6)) + repeated(0, 11, 12, vol(0xD0)));
    // 0xF4 slides toward G-4 on row 2, and 0xF0 rows carry it on. 0xFF on row 8 slides back to C-4
    // at the highest speed the column holds.
    t.add("volume column Fx tone portamento", Puts{{0, 0, c4}, {2, 0, cell(G4, 1, 0xF4)}} + repeated(0, 3, 6, vol(0xF0)) +
                                                  Puts{{8, 0, cell(C4, 1, 0xFF)}} +
                                                  repeated(0, 9, 10, vol(0xF0)));

    // The instrument's auto-vibrato: each waveform, with and without a sweep.
    const struct {
        // Type, sweep, depth and rate go to vibratoInstrument unchanged; only the last entry has a
        // sweep.
        const char* name;
        uint8_t type, sweep, depth, rate;
    } vibratos[] = {
        {"auto-vibrato sine", 0, 0, 8, 16},         {"auto-vibrato square", 1, 0, 6, 8},
        {"auto-vibrato ramp up", 2, 0, 8, 12},      {"auto-vibrato ramp down", 3, 0, 8, 12},
        {"auto-vibrato sine with sweep", 0, 40, 12, 20},
    };
    for (const auto& v : vibratos) {
        XmModule m = baseModule(1);
        m.instruments.push_back(vibratoInstrument(v.type, v.sweep, v.depth, v.rate));
        // Each entry builds its own module on instrument 3: C-4 on row 0, G-4 on row 8, and 444 on
        // row 12 adds effect-column vibrato.
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3)}, {8, 0, cell(G4, 3)}, {12, 0, cell(0, 0, 0, 0x4, 0x44)}}, 1));
        differ(t.add(v.name, std::move(m)),
               "libxmp runs the instrument's vibrato from another phase (bands 0.97-0.98 between the peers)");
    }

    // Key-off, instrument numbers alone, envelopes, and rows that jump twice.
    {
        XmModule m = baseModule(1);
        // An envelope with sustain at point index 1 and fadeout 0x200. The key-off on row 4 has no
        // instrument; the one on row 12 carries instrument 3.
        m.instruments.push_back(envelopeInstrument({{0, 64}, {6, 48}, {20, 16}, {40, 0}}, 3, 1, 0x200));
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3)}, {4, 0, cell(keyOff)}, {10, 0, cell(G4, 3)},
                                      {12, 0, cell(keyOff, 3)}},
                                     1));
        differ(t.add("key-off with a volume envelope", std::move(m)),
               "a key-off with an instrument number: libxmp holds the note, libopenmpt releases it");
    }
    // Instruments 1 and 2 have no envelope. The key-offs come bare, then with volume 0x40, then
    // with instrument 1.
    t.add("key-off without a volume envelope", Puts{{0, 0, c4}, {4, 0, cell(keyOff)}, {6, 0, cell(G4, 2)},
                                                 {8, 0, cell(keyOff, 0, 0x40)}, {10, 0, cell(C4, 1)},
                                                 {12, 0, cell(keyOff, 1)}});
    // C-4 at volume 0x10, then instrument numbers alone: the same instrument on row 4, the other
    // on row 8, and instrument 1 with volume 0x20 on row 12. C08 on row 6 sets a volume in
    // between.
    t.add("instrument number without a note", Puts{{0, 0, cell(C4, 1, 0x10)}, {4, 0, cell(0, 1)},
                                                {6, 0, cell(0, 0, 0, 0xC, 0x08)}, {8, 0, cell(0, 2)},
                                                {12, 0, cell(0, 1, 0x20)}});
    {
        // Instrument 3 is instrument 1's square at half its volume.
        XmModule m = baseModule(1);
        XmSample quiet = waveSample(false);
        quiet.volume = 32;
        m.instruments.push_back(instrument(quiet));
        // Instrument 3 alone on row 2 under a sounding instrument-1 note, then E-4 with instrument
        // 0. Then G-4 and C-4 under 320, each with another instrument than the note before, and a
        // key-off carrying instrument 3.
        m.patterns.push_back(pattern({{0, 0, c4}, {2, 0, cell(0, 3)}, {4, 0, cell(E4, 0)}, {6, 0, cell(0, 1)},
                                      {8, 0, cell(G4, 3, 0, 0x3, 0x20)}, {10, 0, cell(C4, 1, 0, 0x3, 0x20)},
                                      {12, 0, cell(keyOff, 3)}},
                                     1));
        differ(t.add("instrument numbers alone, under tone portamento and with a key-off", std::move(m)),
               "an instrument number under tone portamento sets another volume in libxmp than in libopenmpt (loudness 0.27 between them)");
    }
    // 48C vibrato, then 104 rows, then 400 rows, then 204 rows, so vibrato and slides alternate on
    // one note.
    t.add("vibrato, then a portamento", Puts{{0, 0, cell(C4, 1, 0, 0x4, 0x8C)}} + repeated(0, 1, 3, fx(0x4, 0x00)) +
                                            repeated(0, 4, 6, fx(0x1, 0x04)) + repeated(0, 7, 9, fx(0x4, 0x00)) +
                                            repeated(0, 10, 11, fx(0x2, 0x04)));
    {
        XmModule m = baseModule(2);
        m.orders = {0, 1, 2};
        // Row 4 has D06 on channel 0 and B02 on channel 1. Pattern 2's notes on rows 0, 6 and 10
        // tell the landing rows apart. Pattern 1's G-4 sounds only if order 1 is played.
        m.patterns.push_back(pattern({{0, 0, c4}, {4, 0, fx(0xD, 0x06)}, {4, 1, fx(0xB, 0x02)}}, 2));
        m.patterns.push_back(pattern({{0, 0, cell(G4, 2)}}, 2));
        m.patterns.push_back(pattern({{0, 0, cell(E4, 2)}, {6, 0, cell(C5, 2)}, {10, 0, cell(G4, 1)}}, 2));
        t.add("a pattern break, then a position jump in one row", std::move(m));
    }
    {
        XmModule m = baseModule(2);
        m.orders = {0, 1};
        // EE2 on channel 0 and D02 on channel 1 share row 3 of eight-row patterns. The G-4 on row
        // 5 sounds only if the break is missed.
        m.patterns.push_back(pattern({{0, 0, c4}, {3, 0, cell(E4, 1, 0, 0xE, 0xE2)}, {3, 1, fx(0xD, 0x02)},
                                      {5, 0, cell(G4, 2)}},
                                     2, 8));
        m.patterns.push_back(pattern({{0, 0, cell(C5, 2)}, {4, 0, cell(E4, 2)}}, 2, 8));
        t.add("a pattern delay and a break in one row", std::move(m));
    }
    {
        XmModule m = baseModule(1);
        // Instrument 9 is not in the module, which has only 1 and 2. F00 on row 4 carries a
        // speed/tempo parameter of 0.
        m.patterns.push_back(pattern({{0, 0, c4}, {2, 0, cell(E4, 9)}, {4, 0, cell(G4, 1, 0, 0xF, 0x00)},
                                      {6, 0, cell(C5, 2, 0x30)}},
                                     1));
        t.add("a note of a missing instrument, and F00", std::move(m));
    }
    {
        XmModule m = baseModule(2);
        m.orders = {0, 1, 2};
        // The break-then-jump fixture above with the channels swapped: B02 on channel 0 and D06 on
        // channel 1.
        m.patterns.push_back(pattern({{0, 0, c4}, {4, 0, fx(0xB, 0x02)}, {4, 1, fx(0xD, 0x06)}}, 2));
        m.patterns.push_back(pattern({{0, 0, cell(G4, 2)}}, 2));
        m.patterns.push_back(pattern({{0, 0, cell(E4, 2)}, {6, 0, cell(C5, 2)}, {10, 0, cell(G4, 1)}}, 2));
        t.add("position jump and pattern break in one row", std::move(m));
    }
    {
        XmModule m = baseModule(1);
        // The points' first values run 0, 10, 10, 4, 30: the third repeats the second, and the
        // fourth goes back below it.
        m.instruments.push_back(envelopeInstrument({{0, 64}, {10, 20}, {10, 60}, {4, 0}, {30, 64}}, 1));
        m.patterns.push_back(pattern({{0, 0, cell(C4, 3)}, {8, 0, cell(G4, 3)}}, 1));
        differ(t.add("envelope points that do not increase", std::move(m)),
               "the peers follow an envelope that goes back in time differently (loudness 0.56 between them)");
    }
    return t.take();
}

}  // namespace agreement
