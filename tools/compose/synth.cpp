// The tune's instruments, synthesised: seven sampled waveforms made from sines
// and shaped noise, with their loops, tuning and sample-level settings.
#include "tools/compose/synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace compose {
namespace {

constexpr double twoPi = 6.283185307179586;

// The same noise on every run and every machine: a 32-bit xorshift.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// A second-order filter in the usual cookbook form; enough to shape noise.
class Biquad {
public:
    static Biquad lowPass(double cutoffHz, double q, double rateHz) { return make(0, cutoffHz, q, rateHz); }
    static Biquad highPass(double cutoffHz, double q, double rateHz) { return make(1, cutoffHz, q, rateHz); }
    static Biquad bandPass(double centreHz, double q, double rateHz) { return make(2, centreHz, q, rateHz); }

    double run(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static Biquad make(int kind, double hz, double q, double rateHz) {
        const double w = twoPi * hz / rateHz;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0, b1, b2;
        if (kind == 0) {
            b0 = (1.0 - c) / 2.0; b1 = 1.0 - c; b2 = b0;
        } else if (kind == 1) {
            b0 = (1.0 + c) / 2.0; b1 = -(1.0 + c); b2 = b0;
        } else {
            b0 = alpha; b1 = 0.0; b2 = -alpha;
        }
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.b0_ = b0 / a0; f.b1_ = b1 / a0; f.b2_ = b2 / a0;
        f.a1_ = -2.0 * c / a0; f.a2_ = (1.0 - alpha) / a0;
        return f;
    }

    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A decay that starts at 1 and reaches exactly 0 at endFrame, so whatever it
// scales is gone before a loop begins and cannot break the loop's seam.
double decayTo(double frame, double endFrame, double tauFrames) {
    if (frame >= endFrame) return 0.0;
    const double floor = std::exp(-endFrame / tauFrames);
    return (std::exp(-frame / tauFrames) - floor) / (1.0 - floor);
}

double rateForPeriod(int periodFrames) { return middleCHz * periodFrames; }

// Scales to just under full scale and rounds to the sample's width.
void store(SynthSample& s, const std::vector<double>& wave) {
    double peak = 0.0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    assert(peak > 0.0);
    const double full = s.bits == 16 ? 32767.0 : 127.0;
    const double scale = 0.97 * full / peak;
    s.pcm.resize(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        s.pcm[i] = static_cast<int16_t>(std::lround(wave[i] * scale));
    tuneForPeriod(s.periodFrames, s.relativeNote, s.finetune);
}

// One-shots: a gentle high-pass takes out the offset a pitch drop or a noise
// burst leaves behind, and a short fade lands the last frame on zero.
void finishOneShot(std::vector<double>& wave, double rateHz) {
    double previousIn = 0.0, previousOut = 0.0;
    const double r = std::exp(-twoPi * 20.0 / rateHz);
    for (double& v : wave) {
        const double out = v - previousIn + r * previousOut;
        previousIn = v;
        previousOut = out;
        v = out;
    }
    const size_t fade = static_cast<size_t>(rateHz * 0.015);
    for (size_t i = 0; i < fade && i < wave.size(); ++i)
        wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
}

// Drums play at C-4 only; about 22 kHz leaves their noise room to breathe.
constexpr int drumPeriodFrames = 84;

// An 8-bit one-shot of the given length, sound(t) called once per frame in
// order, t in seconds.
template <class Sound>
SynthSample oneShot(const char* name, int periodFrames, double seconds, uint8_t panning, Sound&& sound) {
    SynthSample s;
    s.name = name;
    s.bits = 8;
    s.periodFrames = periodFrames;
    const double rate = rateForPeriod(periodFrames);
    std::vector<double> wave(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = sound(static_cast<double>(i) / rate);
    finishOneShot(wave, rate);
    s.volume = 64;
    s.panning = panning;
    store(s, wave);
    return s;
}

// An 8-bit tone that is struck and then held: attackFrames that change, then
// loopFrames of steady tone that loop. sound(frame) is called once per frame,
// in order.
template <class Sound>
SynthSample heldTone(const char* name, int periodFrames, LoopKind loop, uint32_t attackFrames,
                     uint32_t loopFrames, uint8_t panning, Sound&& sound) {
    SynthSample s;
    s.name = name;
    s.bits = 8;
    s.periodFrames = periodFrames;
    s.loop = loop;
    s.loopStartFrames = attackFrames;
    s.loopLengthFrames = loopFrames;
    std::vector<double> wave(attackFrames + loopFrames);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = sound(static_cast<double>(i));
    s.volume = 64;
    s.panning = panning;
    store(s, wave);
    return s;
}

}  // namespace

void tuneForPeriod(int periodFrames, int8_t& relativeNote, int8_t& finetune) {
    const double semitones = 12.0 * std::log2(rateForPeriod(periodFrames) / 8363.0);
    // FastTracker 2 and the players that follow it tune in sixteenths of a
    // semitone (finetune / 8); a finer finetune would sound a few cents apart
    // in them, and two voices on one pitch would beat differently.
    const long units = std::lround(semitones * 16.0) * 8;
    // Keep the finetune within a semitone's half either way, as trackers show it.
    const long note = (units + 64) >> 7;
    relativeNote = static_cast<int8_t>(note);
    finetune = static_cast<int8_t>(units - note * 128);
}

SynthSample synthKeys() {
    // Two-operator FM at a 1:1 ratio, the modulation index falling from bright
    // to mellow, plus a faint high tine that rings only at the strike. After
    // the attack the tone is steady, so whole cycles of it loop; the decay of a
    // held note is the instrument's envelope.
    const int period = 64;
    const uint32_t attackFrames = 92 * period;
    return heldTone("keys", period, LoopKind::forward, attackFrames, 8 * period, 112, [&](double t) {
        const double phase = twoPi * t / period;
        const double bright = decayTo(t, attackFrames, 1200.0);
        const double index = 0.55 + 1.6 * bright;
        const double body = std::sin(phase + index * std::sin(phase));
        const double octave = 0.18 * std::sin(2.0 * phase);
        const double tine = 0.22 * decayTo(t, attackFrames, 260.0) * std::sin(phase * 7.0);
        const double level = 0.62 + 0.38 * decayTo(t, attackFrames, 2000.0);
        return level * (body + octave) + tine;
    });
}

SynthSample synthPad() {
    // Three sawtooth voices a few cents apart, rolled off above the fifth
    // harmonic, with a soft sine an octave up. Every partial makes a whole
    // number of cycles over the sample, so the sample loops as a whole and the
    // voices beat against each other slowly, once per pass.
    SynthSample s;
    s.name = "pad";
    s.bits = 16;
    s.periodFrames = 128;
    s.loop = LoopKind::forward;
    const int cyclesPerLoop = 448;
    const uint32_t frames = static_cast<uint32_t>(cyclesPerLoop * s.periodFrames);
    s.loopStartFrames = 0;
    s.loopLengthFrames = frames;
    std::vector<double> wave(frames, 0.0);
    Noise phases(0x5eed0002u);
    const int voiceCycles[] = {cyclesPerLoop - 1, cyclesPerLoop, cyclesPerLoop + 1};
    for (int cycles : voiceCycles) {
        for (int h = 1; h <= 18; ++h) {
            const double amp = (1.0 / h) / (1.0 + (h / 5.0) * (h / 5.0));
            const double start = twoPi * phases.next();
            const double w = twoPi * cycles * h / frames;
            for (uint32_t i = 0; i < frames; ++i) wave[i] += amp * std::sin(w * i + start);
        }
    }
    const double wOctave = twoPi * (2 * cyclesPerLoop + 1) / frames;
    for (uint32_t i = 0; i < frames; ++i) wave[i] += 0.35 * std::sin(wOctave * i);
    s.volume = 64;
    s.panning = 128;
    store(s, wave);
    return s;
}

SynthSample synthBass() {
    // A few cosine harmonics: the wave is symmetric about every half cycle, so
    // a ping-pong loop over whole half cycles plays it unchanged. The pluck is
    // extra harmonics that die away before the loop starts.
    const int period = 128;
    const uint32_t attackFrames = 11 * period;
    const double steady[] = {1.0, 0.32, 0.10, 0.035};
    const double pluck[] = {0.0, 0.25, 0.3, 0.22, 0.15, 0.1, 0.06};
    return heldTone("bass", period, LoopKind::pingPong, attackFrames, 4 * (period / 2), 128, [&](double t) {
        // A ping-pong loop turns at its start and end positions; the cosines
        // peak there, where the held guard frame at the end costs almost nothing.
        const double phase = twoPi * (t - attackFrames) / period;
        double v = 0.0;
        for (int h = 0; h < 4; ++h) v += steady[h] * std::cos((h + 1) * phase);
        const double fall = decayTo(t, attackFrames, 350.0);
        for (int h = 0; h < 7; ++h) v += fall * pluck[h] * std::cos((h + 1) * phase);
        const double onset = std::min(1.0, t / 48.0);
        return onset * v;
    });
}

SynthSample synthBell() {
    // The inharmonic partials of a struck bar ring out during the strike and are
    // gone by the loop; the fundamental and two harmonics carry the held tone.
    const int period = 64;
    const uint32_t strikeFrames = 157 * period;
    struct Partial { double ratio, amp, tauFrames; };
    const Partial ringing[] = {{2.76, 0.5, 5000.0}, {5.40, 0.28, 2500.0}, {8.93, 0.12, 1100.0},
                               {13.34, 0.06, 400.0}};
    return heldTone("bell", period, LoopKind::forward, strikeFrames, 8 * period, 150, [&](double t) {
        const double phase = twoPi * t / period;
        double v = std::sin(phase) + 0.22 * std::sin(2.0 * phase) + 0.06 * std::sin(3.0 * phase);
        for (const Partial& p : ringing) v += p.amp * decayTo(t, strikeFrames, p.tauFrames) * std::sin(p.ratio * phase);
        return v;
    });
}

SynthSample synthKick() {
    // A sine whose pitch drops from a soft thump to a low hum, with a breath of
    // filtered noise at the start instead of a hard click.
    const double rate = rateForPeriod(drumPeriodFrames);
    Noise noise(0x5eed0005u);
    Biquad soften = Biquad::lowPass(1800.0, 0.7, rate);
    double phase = 0.0;
    return oneShot("kick", drumPeriodFrames, 0.42, 128, [&](double t) {
        phase += twoPi * (46.0 + 80.0 * std::exp(-t / 0.035)) / rate;
        const double body = std::sin(phase) * std::exp(-t / 0.16) * std::min(1.0, t / 0.002);
        const double breath = 0.25 * soften.run(noise.next()) * std::exp(-t / 0.006);
        return body + breath;
    });
}

SynthSample synthSnare() {
    // A clap's three quick bursts and a short room tail of band-passed noise,
    // over a low drum body.
    const double rate = rateForPeriod(drumPeriodFrames);
    Noise noise(0x5eed0006u);
    Biquad band = Biquad::bandPass(1500.0, 0.8, rate);
    Biquad air = Biquad::highPass(4000.0, 0.7, rate);
    return oneShot("snare", drumPeriodFrames, 0.34, 136, [&](double t) {
        const double n = noise.next();
        double bursts = 0.0;
        for (int b = 0; b < 3; ++b) {
            const double since = t - 0.009 * b;
            if (since >= 0.0) bursts += std::exp(-since / 0.004);
        }
        const double tail = std::exp(-t / 0.085);
        const double noisy = band.run(n) * (0.9 * bursts + 0.8 * tail) + 0.25 * air.run(n) * tail;
        const double body = 0.5 * std::sin(twoPi * 185.0 * t) * std::exp(-t / 0.045);
        return (noisy + body) * std::min(1.0, t / 0.0008);
    });
}

SynthSample synthHat() {
    // Twice the drums' rate, so the noise keeps its top octave at C-4.
    const int periodFrames = 2 * drumPeriodFrames;
    const double rate = rateForPeriod(periodFrames);
    Noise noise(0x5eed0007u);
    Biquad high = Biquad::highPass(7000.0, 0.8, rate);
    Biquad shimmer = Biquad::bandPass(10500.0, 1.5, rate);
    return oneShot("hat", periodFrames, 0.12, 150, [&](double t) {
        const double n = noise.next();
        return (high.run(n) + 0.6 * shimmer.run(n)) * std::exp(-t / 0.022) * std::min(1.0, t / 0.0005);
    });
}

}  // namespace compose
