// Morrowfade's tune as the composer holds it: the instruments with their
// envelopes, and the score expanded into patterns.
#include "tools/compose/tune.h"

namespace compose {
namespace {

// D minor, about 93 beats a minute: speed 5 at 155 BPM makes a row 80.6 ms,
// eight rows a beat, a bar of 4/4 32 rows, two bars a pattern of 5.16 s.
// The patterns play in order, one each, and follow the show: a quiet intro
// under the credits and the title that swells into the picture's entrance at
// pattern 4 (20.6 s); the theme under the first stanzas; a second theme that
// lifts to F major and back; an outro where the drums drop away; a last chord
// that has faded before the music is stopped at 84.5 s.
constexpr const char* score = R"(
track kick    instrument=5 channels=0 volume=38 note=C4
track snare   instrument=6 channels=1 volume=44 note=C4
track hat     instrument=7 channels=2 volume=34 note=C4
track bass    instrument=3 channels=3 volume=40
track pad     instrument=2 channels=4,5,6,7 volume=42 mode=chord legato
track keys    instrument=1 channels=8,9,10 volume=50 mode=ring
track lead    instrument=4 channels=11 volume=64
echo  echo    of=lead channel=12 delay=6 volume=40
track counter instrument=1 channels=13 volume=42
track sparkle instrument=4 channels=14,15 volume=34 mode=ring

pattern  # 0, 0.0 s: dark, the credits. Dm
pad     [D3 A3 D4 F4]@28/64
keys    ./8 A4@34/8 D5/8 E5/8 | F5/16 E5/8 C5/8

pattern  # 1, 5.2 s: Dm | Bb
pad     [D3 A3 D4 F4]@32/32 [D3 Bb3 D4 F4]/32
keys    ./8 A4@38/8 D5/8 E5/8 | F5/16 D5/8 Bb4/8
sparkle ./40 F5@30/24

pattern  # 2, 10.3 s: "presents". Gm | Bb, the bass comes in
pad     [D3 G3 Bb3 D4]@38/32 [D3 F3 Bb3 D4]/32
bass    G1@36/24 ./8 | Bb1/24 ./8
keys    ./8 D5@42/8 G5/8 A5/8 | Bb5/16 A5/8 F5/8
sparkle ./56 D6@26/8

pattern  # 3, 15.5 s: the title. Gm | A, swelling into the picture
pad     [D3 G3 Bb3 D4]@40/8 @43/8 @46/8 @49/8 | [E3 A3 C#4 E4]@52/8 @56/8 @60/8 @64/8
bass    G1@40/24 ./8 | A1@44/16 A1@50/8 A1@56/8
keys    D4@30/4 G4/4 Bb4@34/4 D5/4 G4@38/4 Bb4/4 D5@42/4 G5/4
keys    A4@46/4 C#5/4 E5@50/4 A5/4 C#5@54/4 E5/4 A5@58/4 C#6/4
kick    ./32 %16:5o
snare   ./48 %2:12345678

pattern  # 4, 20.6 s: the picture. Theme: Dm | Bb
pad     [D3 A3 D4 F4]@44/32 [D3 Bb3 D4 F4]/32
bass    D2@46/12 D2/4 A1/8 D2/8 | Bb1/12 Bb1/4 F2/8 Bb1/8
kick    %4:x...x..ox...x...
snare   %4:..x...x...x...x.
hat     %4:5353535353535353
keys    D4@34/8 A4/8 F4/8 A4/8 | Bb3/8 F4/8 D4/8 F4/8
lead    A4@44/8 D5/8 E5/4 F5/4 E5/8 | D5/24 C5/8

pattern  # 5, 25.8 s: F | C
pad     [C3 A3 C4 F4]/32 [C3 G3 C4 E4]/32
bass    F2/12 F2/4 C2/8 F2/8 | C2/12 C2/4 G1/8 C2/8
kick    %4:x...x..ox...x...
snare   %4:..x...x...x...x.
hat     %4:5353535353535353
keys    A3/8 F4/8 C4/8 F4/8 | G3/8 E4/8 C4/8 E4/8
lead    A4/8 C5/8 F5/12 G5/4 | E5/16 D5/8 C5/8

pattern  # 6, 31.0 s: Gm | Dm
pad     [D3 G3 Bb3 D4]/32 [D3 A3 D4 F4]/32
bass    G1/12 G1/4 D2/8 G1/8 | D2/12 D2/4 A1/8 D2/8
kick    %4:x...x..ox...x...
snare   %4:..x...x...x...x.
hat     %4:5353535353535353
keys    G3/8 D4/8 Bb3/8 D4/8 | A3/8 F4/8 D4/8 F4/8
lead    Bb4/8 D5/8 G5/12 F5/4 | F5/16 E5/8 D5/8

pattern  # 7, 36.1 s: Bb | A
pad     [D3 Bb3 D4 F4]/32 [E3 A3 C#4 E4]/32
bass    Bb1/12 Bb1/4 F2/8 Bb1/8 | A1/12 A1/4 E2/8 A1/8
kick    %4:x...x..ox...x.x.
snare   %4:..x...x...x...xo
hat     %4:5353535353535353
keys    Bb3/8 F4/8 D4/8 F4/8 | A3/8 E4/8 C#4/8 E4/8
lead    D5/8 F5/8 Bb5/12 A5/4 | G5/8 E5/8 C#5/16

pattern  # 8, 41.3 s: second theme, lifting to F major. F | Am
pad     [C3 A3 C4 F4]/32 [C3 A3 C4 E4]/32
bass    F2/12 F2/4 C2/8 F2/8 | A1/12 A1/4 E2/8 A1/8
kick    %4:x...x.o.x...x.o.
snare   %4:..x...x...x...x.
hat     %2:5.3.4.3.5.3.4.3.5.3.4.3.5.3.4.3.
keys    F4/8 C5/8 A4/8 C5/8 | E4/8 C5/8 A4/8 C5/8
lead    C5/8 F5/8 A5/16 | G5/8 E5/8 C5/16
counter ./16 A4@40/8 G4/8 | E4/16 A4/8 G4/8

pattern  # 9, 46.5 s: Bb | C
pad     [D3 Bb3 D4 F4]/32 [C3 G3 C4 E4]/32
bass    Bb1/12 Bb1/4 F2/8 Bb1/8 | C2/12 C2/4 G1/8 C2/8
kick    %4:x...x.o.x...x.o.
snare   %4:..x...x...x...x.
hat     %2:5.3.4.3.5.3.4.3.5.3.4.3.5.3.4.3.
keys    F4/8 D5/8 Bb4/8 D5/8 | E4/8 C5/8 G4/8 C5/8
lead    D5/8 F5/8 Bb5/12 A5/4 | G5/24 E5/8
counter Bb4/16 ./16 | ./8 E4/8 F4/8 G4/8

pattern  # 10, 51.6 s: F | C7/E
pad     [C3 A3 C4 F4]/32 [E3 G3 Bb3 E4]/32
bass    F2/12 F2/4 C2/8 F2/8 | E2/12 E2/4 C2/8 E2/8
kick    %4:x...x.o.x...x.o.
snare   %4:..x...x...x...x.
hat     %2:5.3.4.3.5.3.4.3.5.3.4.3.5.3.4.3.
keys    F4/8 C5/8 A4/8 C5/8 | E4/8 C5/8 G4/8 Bb4/8
lead    F5/8 A5/8 C6/16 | Bb5/8 G5/8 E5/16
counter A4/16 C5/8 A4/8 | G4/16 E4/16

pattern  # 11, 56.8 s: back to D minor. Dm | A
pad     [D3 A3 D4 F4]/32 [E3 A3 C#4 E4]/32
bass    D2/12 D2/4 A1/8 D2/8 | A1/12 A1/4 E2/8 A1/8
kick    %4:x...x.o.x...x.x.
snare   %4:..x...x...x..oxo
hat     %2:5.3.4.3.5.3.4.3.5.3.4.3.5.3.4.3.
keys    F4/8 D5/8 A4/8 D5/8 | E4/8 C#5/8 A4/8 C#5/8
lead    F5/12 E5/4 D5/8 A4/8 | C#5/16 E5/8 A4/8
counter D4/16 A4/8 F4/8 | E4/16 A4/16

pattern  # 12, 61.9 s: outro, the snare drops out. Dm | Bb
pad     [D3 A3 D4 F4]@44/32 [D3 Bb3 D4 F4]/32
bass    D2@40/32 | Bb1/32
kick    %16:o.o.
hat     %4:4.3.4.3.4.3.4.3.
keys    D4@28/8 A4/8 F4/8 A4/8 | Bb3/8 F4/8 D4/8 F4/8
lead    A4@40/8 D5/8 E5/4 F5/4 ./8 | D5/24 ./8
counter ^/64

pattern  # 13, 67.1 s: Gm | A, only the hat is left
pad     [D3 G3 Bb3 D4]@40/32 [E3 A3 C#4 E4]/32
bass    G1@34/32 | A1/32
hat     %8:3.2.3.2.
keys    G3@24/16 D4/16 | A3/16 E4/16
lead    ./8 Bb4@36/8 D5/16 | C#5/24 ./8

pattern  # 14, 72.2 s: Bb | A, fragments
pad     [D3 Bb3 D4 F4]@36/32 [E3 A3 C#4 E4]@32/32
bass    Bb1@30/32 | A1/32
keys    Bb3@20/16 F4/16 | A3/16 ./16
lead    ./16 F5@32/8 E5/8 | D5/16 C#5/16
sparkle ./32 | A5@20/16 E5/16

pattern  # 15, 77.4 s: the last chord, D minor, fading
pad     [D3 A3 D4 F4]@44/16 @40/8 @36/8 @30/8 @24/8 @18/8 @12/8
bass    D2@32/64
keys    D4@30/2 A4/2 F5/60
lead    D5@34/64
sparkle ./8 A5@18/8 E6/48

pattern  # 16, 82.5 s: released into silence
pad     ^/64
bass    ^/64
keys    ^/64
lead    ^/64
sparkle ^/64
)";

Envelope envelope(std::vector<music::EnvelopePoint> points, int sustain = -1, int loopStart = -1, int loopEnd = -1) {
    Envelope e;
    e.points = std::move(points);
    e.sustainPoint = sustain;
    e.loopStartPoint = loopStart;
    e.loopEndPoint = loopEnd;
    return e;
}

}  // namespace

bool composeTune(Tune& tune, std::string& error) {
    tune = Tune{};
    tune.speed = 5;
    tune.bpm = 155;
    if (!expandScore(score, tune.arrangement, error)) return false;
    for (size_t p = 0; p < tune.arrangement.patterns.size(); ++p) tune.orders.push_back(static_cast<uint8_t>(p));

    // Envelope positions are ticks, 62 a second.
    TuneInstrument keys{"keys", synthKeys(),
                        envelope({{0, 64}, {3, 60}, {16, 44}, {48, 28}, {120, 14}, {250, 4}, {400, 0}}), {}, 1024};
    // The pad breathes while it sounds (the loop) and sways a little from side
    // to side; a release lets it fade over about a second and a half.
    TuneInstrument pad{"pad", synthPad(),
                       envelope({{0, 0}, {50, 40}, {110, 64}, {210, 54}, {310, 64}}, -1, 2, 4),
                       envelope({{0, 32}, {150, 40}, {300, 24}, {450, 32}}, -1, 0, 3), 400};
    TuneInstrument bass{"bass", synthBass(),
                        envelope({{0, 64}, {5, 58}, {30, 46}, {120, 34}, {300, 20}}), {}, 1500};
    TuneInstrument bell{"bell", synthBell(),
                        envelope({{0, 64}, {2, 58}, {24, 40}, {90, 20}, {220, 6}, {360, 0}}), {}, 800};
    TuneInstrument kick{"kick", synthKick(), envelope({{0, 64}, {40, 48}}), {}, 2048};
    TuneInstrument snare{"snare", synthSnare(), envelope({{0, 64}, {30, 50}}), {}, 2048};
    TuneInstrument hat{"hat", synthHat(), envelope({{0, 64}, {8, 36}}), {}, 2048};
    tune.instruments = {keys, pad, bass, bell, kick, snare, hat};
    return true;
}

}  // namespace compose
