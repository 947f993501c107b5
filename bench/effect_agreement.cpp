// The comparison of one fixture. Timings come from libopenmpt, whose rows and
// heard levels decide; channel state comes from libxmp, the peer that reports
// it, and counts only where libxmp plays the fixture as libopenmpt does.
#include "bench/effect_agreement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/agreement_measures.h"
#include "bench/peer_players.h"
#include "bench/song_renders.h"
#include "bench/tick_traces.h"
#include "tools/xmwriter/xm_writer.h"

namespace agreement {
namespace {

// A row may start this much apart: libopenmpt's rows are read every 32 frames
// and the players round a tick's length differently.
constexpr double rowToleranceSeconds = 0.003;
constexpr double pitchToleranceSemitones = 0.1;
constexpr double volumeTolerance = 1.5 / 64;
constexpr double panningTolerance = 4.0 / 255;
// Loudness that varies less than this (its standard deviation over its mean)
// is steady.
constexpr double steadyVariation = 0.03;

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string compareRows(const std::vector<RowStart>& ours, const std::vector<RowStart>& theirs) {
    const size_t n = std::min(ours.size(), theirs.size());
    for (size_t k = 0; k < n; ++k) {
        const RowStart& a = ours[k];
        const RowStart& b = theirs[k];
        if (a.order != b.order || a.row != b.row || std::abs(a.seconds - b.seconds) > rowToleranceSeconds)
            return format("row start %zu: ours order %d row %d at %.3f s, libopenmpt order %d row %d at %.3f s", k,
                          a.order, a.row, a.seconds, b.order, b.row, b.seconds);
    }
    if (ours.size() != theirs.size())
        return format("ours starts %zu rows, libopenmpt %zu", ours.size(), theirs.size());
    return {};
}

bool audible(const ChannelTick& c) { return c.sounding && c.volume > 0; }

// Whether the players disagree on a channel sounding on this tick and the next:
// a sample that runs out within a tick is reported on either side of it.
bool soundingDiffers(const std::vector<Tick>& ours, const std::vector<Tick>& theirs, size_t k, int32_t c) {
    for (size_t t = k; t < std::min({k + 2, ours.size(), theirs.size()}); ++t)
        if (audible(ours[t].channels[c]) == audible(theirs[t].channels[c])) return false;
    return true;
}

std::string compareTicks(const std::vector<Tick>& ours, const std::vector<Tick>& theirs, int32_t channels) {
    const size_t n = std::min(ours.size(), theirs.size());
    for (size_t k = 0; k < n; ++k) {
        const Tick& a = ours[k];
        const Tick& b = theirs[k];
        const std::string where = format("order %d row %d tick %d", b.order, b.row, b.tick);
        // libxmp counts the ticks of a delayed row on through its repeats,
        // ours from 0 in each: only the row must be the same.
        if (a.order != b.order || a.row != b.row)
            return format("tick %zu: ours at order %d row %d tick %d, libxmp at ", k, a.order, a.row, a.tick) + where;
        for (int32_t c = 0; c < channels; ++c) {
            const ChannelTick& x = a.channels[c];
            const ChannelTick& y = b.channels[c];
            const std::string at = where + format(" channel %d: ", c + 1);
            if (soundingDiffers(ours, theirs, k, c))
                return at + format("ours %s, libxmp %s", audible(x) ? "sounds" : "silent", audible(y) ? "sounds" : "silent");
            if (!audible(x) || !audible(y)) continue;
            if (std::abs(x.pitch - y.pitch) > pitchToleranceSemitones)
                return at + format("pitch ours %+.2f, libxmp %+.2f semitones from C-4", x.pitch, y.pitch);
            if (std::abs(x.volume - y.volume) > volumeTolerance)
                return at + format("volume ours %.1f, libxmp %.1f (of 64)", 64 * x.volume, 64 * y.volume);
            if (std::abs(x.panning - y.panning) > panningTolerance)
                return at + format("panning ours %.0f, libxmp %.0f (of 255)", 255 * x.panning, 255 * y.panning);
        }
    }
    if (ours.size() != theirs.size()) return format("ours plays %zu ticks, libxmp %zu", ours.size(), theirs.size());
    return {};
}

// The RMS of the mono mix over each tick's frames, over the loudest tick's:
// the players mix at different gains.
std::vector<double> tickLevels(const std::vector<int16_t>& pcm, const std::vector<Tick>& ticks) {
    std::vector<double> levels;
    size_t at = 0;
    for (const Tick& t : ticks) {
        double sum = 0;
        size_t n = 0;
        for (; n < size_t(t.frames) && 2 * (at + n) + 1 < pcm.size(); ++n) {
            const double mono = 0.5 * (double(pcm[2 * (at + n)]) + double(pcm[2 * (at + n) + 1]));
            sum += mono * mono;
        }
        at += n;
        levels.push_back(n > 0 ? std::sqrt(sum / double(n)) : 0.0);
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    if (loudest > 0)
        for (double& level : levels) level /= loudest;
    return levels;
}

// Each channel alone in ours and libopenmpt, tick by tick on our ticks' frames:
// when a note is cut, delayed, released or muted by tremor, and the shape of
// tremolo and slides. libopenmpt reports no channel state, but its sound does.
std::string compareLevels(const std::vector<uint8_t>& bytes, music::Profile profile, const std::vector<Tick>& ticks,
                          int32_t channels, std::string& error) {
    // A gain ramp that ends a little sooner or later moves a tick's level
    // by less than this.
    constexpr double levelTolerance = 0.25;
    uint32_t frames = 0;
    for (const Tick& t : ticks) frames += uint32_t(t.frames);
    for (int32_t c = 0; c < channels; ++c) {
        std::vector<int16_t> pcm[sideCount];
        if (!renderSides(bytes, profile, frames, c, pcm, error)) return {};
        const std::vector<double> ourLevels = tickLevels(pcm[ours], ticks);
        const std::vector<double> openmptLevels = tickLevels(pcm[openmpt], ticks);
        for (size_t k = 0; k < ticks.size(); ++k) {
            if (std::abs(ourLevels[k] - openmptLevels[k]) > levelTolerance)
                return format("order %d row %d tick %d channel %d: heard level ours %.2f, libopenmpt %.2f (of the "
                              "loudest tick)",
                              ticks[k].order, ticks[k].row, ticks[k].tick, c + 1, ourLevels[k], openmptLevels[k]);
        }
    }
    return {};
}

}  // namespace

FixtureReport compareFixture(const EffectFixture& fixture, music::Profile profile) {
    FixtureReport report;
    report.name = fixture.name;
    report.authority = fixture.authority;
    report.why = fixture.why;
    const std::vector<uint8_t> bytes = xmwriter::writeXm(fixture.module);
    std::string error;
    SongFacts facts;
    if (!songFacts(bytes, profile, facts, error)) {
        report.failures.push_back(error);
        // The peers beside each other still say what the fixture should be.
        std::string peersError;
        peersAgreement(fixture, report.loudness[2], report.bands[2], peersError);
        return report;
    }

    std::vector<int16_t> pcm[sideCount];
    if (!renderSides(bytes, profile, uint32_t(facts.seconds[openmpt] * sampleRate), -1, pcm, error)) {
        report.failures.push_back(error);
        return report;
    }
    Measured m[sideCount];
    for (int s = 0; s < sideCount; ++s) m[s] = measure(pcm[s]);
    const std::pair<Side, Side> pairs[3] = {{ours, openmpt}, {ours, xmp}, {openmpt, xmp}};
    for (int p = 0; p < 3; ++p) {
        // Two steady renders agree on loudness: their correlation would only
        // be that of the interpolation's ripple.
        const bool steady = loudnessVariation(m[pairs[p].first]) < steadyVariation &&
                            loudnessVariation(m[pairs[p].second]) < steadyVariation;
        report.loudness[p] = steady ? 1.0 : loudnessAgreement(m[pairs[p].first], m[pairs[p].second]);
        report.bands[p] = bandAgreement(m[pairs[p].first], m[pairs[p].second]);
    }

    std::vector<RowStart> ourRows, openmptRows;
    if (!ourRowStarts(bytes, profile, facts.seconds[openmpt], ourRows, error) ||
        !openmptRowStarts(bytes, facts.seconds[openmpt], openmptRows, error)) {
        report.failures.push_back(error);
        return report;
    }
    // A row starting at the very end is the song's repeat, which one player
    // reaches within the length and the other just after it.
    for (std::vector<RowStart>* rows : {&ourRows, &openmptRows}) {
        while (!rows->empty() && rows->back().seconds > facts.seconds[openmpt] - 0.01) rows->pop_back();
    }
    report.rows = compareRows(ourRows, openmptRows);

    std::vector<Tick> ourTrace, xmpTrace;
    constexpr int32_t longestFixtureTicks = 4096;
    if (!xmpTicks(bytes, longestFixtureTicks, xmpTrace, error) ||
        !ourTicks(bytes, profile, int32_t(xmpTrace.size()), ourTrace, error)) {
        report.failures.push_back(error);
        return report;
    }
    report.ticks = compareTicks(ourTrace, xmpTrace, std::min<int32_t>(tracedChannels, facts.channelCount));
    report.levels = compareLevels(bytes, profile, ourTrace, std::min<int32_t>(tracedChannels, facts.channelCount), error);
    if (!error.empty()) {
        report.failures.push_back(error);
        return report;
    }

    if (std::abs(facts.seconds[ours] - facts.seconds[openmpt]) > 0.01)
        report.failures.push_back(format("length: ours %.3f s, libopenmpt %.3f s", facts.seconds[ours],
                                         facts.seconds[openmpt]));
    if (!report.rows.empty()) report.failures.push_back("rows: " + report.rows);
    if (!report.levels.empty()) report.failures.push_back("levels: " + report.levels);
    const bool both = fixture.authority == Authority::both;
    if (both && !report.ticks.empty()) report.failures.push_back("ticks: " + report.ticks);
    for (int p = 0; p < (both ? 2 : 1); ++p) {
        const char* peer = p == 0 ? "libopenmpt" : "libxmp";
        // Where the peers' own renders differ (their mixers ramp and round
        // volumes each their own way), ours is held to libopenmpt as closely
        // as libxmp comes to it, less a margin, and no closer.
        const auto required = [&](const double* measure) {
            return p == 0 ? std::min(openmptAgreement, measure[2] - peerMargin) : fixtureAgreement;
        };
        if (report.loudness[p] < required(report.loudness))
            report.failures.push_back(format("loudness against %s %.3f", peer, report.loudness[p]));
        if (report.bands[p] < required(report.bands))
            report.failures.push_back(format("bands against %s %.3f", peer, report.bands[p]));
    }
    return report;
}

bool peersAgreement(const EffectFixture& fixture, double& loudness, double& bands, std::string& error) {
    const std::vector<uint8_t> bytes = xmwriter::writeXm(fixture.module);
    std::unique_ptr<peers::PeerPlayer> players[2] = {std::unique_ptr<peers::PeerPlayer>(peers::openOpenmpt(bytes, error)),
                                                     std::unique_ptr<peers::PeerPlayer>(peers::openXmp(bytes, error))};
    if (!players[0] || !players[1]) return false;
    const uint32_t frames = uint32_t(players[0]->songSeconds() * sampleRate);
    Measured m[2];
    for (int p = 0; p < 2; ++p) {
        std::vector<int16_t> pcm;
        players[p]->render(frames, pcm);
        m[p] = measure(pcm);
    }
    const bool steady = loudnessVariation(m[0]) < steadyVariation && loudnessVariation(m[1]) < steadyVariation;
    loudness = steady ? 1.0 : loudnessAgreement(m[0], m[1]);
    bands = bandAgreement(m[0], m[1]);
    return true;
}

std::string describe(const FixtureReport& r) {
    std::string out = format("%-44s %s  loudness %.3f %.3f (%.3f)  bands %.3f %.3f (%.3f)\n", r.name.c_str(),
                             r.passed() ? "pass" : "FAIL", r.loudness[0], r.loudness[1], r.loudness[2], r.bands[0],
                             r.bands[1], r.bands[2]);
    if (r.authority == Authority::openmpt) out += "    libopenmpt decides: " + r.why + "\n";
    if (!r.rows.empty()) out += "    rows:  " + r.rows + "\n";
    if (!r.ticks.empty()) out += "    ticks: " + r.ticks + "\n";
    if (!r.levels.empty()) out += "    levels: " + r.levels + "\n";
    for (const std::string& f : r.failures) out += "    fails: " + f + "\n";
    return out;
}

}  // namespace agreement
