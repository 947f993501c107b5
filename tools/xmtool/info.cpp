// xmtool info: what the loader made of a module, field by field.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "music/effect_names.h"
#include "music/output_sizes.h"
#include "music/show_subset.h"
#include "music/song.h"
#include "music/song_length.h"
#include "music/xm_format.h"
#include "tools/xmtool/commands.h"
#include "tools/xmtool/module_file.h"
#include "tools/xmtool/option_once.h"
#include "tools/xmtool/profile_option.h"
#include "tools/xmtool/trace.h"

namespace {

// Any loop type other than the forward and ping-pong constants, unknown values included, prints as
// "no loop".
const char* loopName(uint8_t loopType) {
    switch (loopType) {
        case music::loopForward: return "forward loop";
        case music::loopPingPong: return "ping-pong loop";
        default: return "no loop";
    }
}

// With the on bit clear the line says only "off"; otherwise it lists the points and adds the
// sustain point and the loop range, each only when its own bit is set.
void printEnvelope(const char* which, uint8_t type, uint8_t count, const music::EnvelopePoint* points,
                   uint8_t sustain, uint8_t loopStart, uint8_t loopEnd) {
    if (!(type & music::envelopeOn)) {
        std::printf("    %s envelope: off\n", which);
        return;
    }
    std::printf("    %s envelope: on, %u points:", which, count);
    // At most maxEnvelopePoints points are printed, whatever count claims, so a larger count never
    // reads past the points array.
    for (int k = 0; k < count && k < music::maxEnvelopePoints; ++k)
        std::printf(" (%u,%u)", points[k].x, points[k].y);
    // The sustain and loop bits are tested separately: type 1|2 with sustain 2 prints ", sustain
    // at point 2" and no loop clause, while a type with both bits prints both.
    if (type & music::envelopeSustain) std::printf(", sustain at point %u", sustain);
    if (type & music::envelopeLoop) std::printf(", loop points %u..%u", loopStart, loopEnd);
    std::printf("\n");
}

// Names are stored as the tracker typed them; control bytes would upset the
// terminal, so they show as '?'.
std::string printable(const char* text) {
    std::string out;
    // Bytes below 0x20 and 0x7F become '?'; the cast to unsigned char makes bytes from 0x80 up
    // compare as large, so they are kept as they are.
    for (const char* c = text; *c != '\0'; ++c) out += (unsigned char)*c < 0x20 || *c == 0x7F ? '?' : *c;
    return out;
}

// Trackers leave most names empty; the line then ends without one.
std::string named(const char* name) {
    // The result is either empty or starts with a comma, so callers append it to the end of a line
    // whether or not there is a name.
    return name[0] != '\0' ? ", named \"" + printable(name) + "\"" : "";
}

// Cells counted per command, and whether the show acts on the command.
struct CommandCount {
    // Cells in the played patterns whose command maps to this key.
    long cells = 0;
    // Set again from each cell counted under the key, so it holds the answer for the last such
    // cell.
    bool showActs = true;
};
using CommandCounts = std::map<int32_t, CommandCount>;

// One line per command; under the show profile, those it ignores are marked
// and summed up, so a musician knows what the show will not play.
void printCommands(const char* heading, const CommandCounts& counts,
                   std::string (*name)(int32_t), bool markIgnored) {
    // An empty map prints one "none" line instead of a heading with nothing under it.
    if (counts.empty()) {
        std::printf("%s: none\n", heading);
        return;
    }
    std::printf("%s:\n", heading);
    // These totals grow only when markIgnored is set; under the tracker profile no line is marked
    // and no summary follows.
    int ignoredCommands = 0;
    long ignoredCells = 0;
    for (const auto& [key, count] : counts) {
        const bool ignored = markIgnored && !count.showActs;
        // "1 cell" for one, "3 cells" for three; a marked command gets " (ignored by the show)"
        // after the count. Lines come out in the map's key order.
        std::printf("  %s: %ld cell%s%s\n", name(key).c_str(), count.cells, count.cells == 1 ? "" : "s",
                    ignored ? " (ignored by the show)" : "");
        if (ignored) {
            ++ignoredCommands;
            ignoredCells += count.cells;
        }
    }
    // The summary appears only when at least one command was marked.
    if (ignoredCommands > 0) {
        std::printf("  the show's player ignores %d of these, in %ld cell%s\n", ignoredCommands, ignoredCells,
                    ignoredCells == 1 ? "" : "s");
    }
}

// The commands of the cells that can be heard: those of the patterns the order
// list plays, each pattern counted once however often it plays.
void printEffects(const music::Song& song, music::Profile profile) {
    CommandCounts effects;
    CommandCounts volumes;
    // By pattern number, which an order entry holds in a byte.
    bool counted[music::xm::orderTableBytes] = {};
    for (int k = 0; k < song.songLength; ++k) {
        const int p = song.orderTable[k];
        // A pattern already counted, a number at or past patternCount, or a pattern without cell
        // data is skipped: the order list 0,1,0,1 counts patterns 0 and 1 once each.
        if (counted[p] || p >= song.patternCount || !song.patterns[p].cells) continue;
        counted[p] = true;
        const music::Pattern& pattern = song.patterns[p];
        // The cells of a pattern are walked as rowCount × channelCount entries, every channel of
        // every row.
        for (int c = 0; c < pattern.rowCount * song.channelCount; ++c) {
            const music::Cell& cell = pattern.cells[c];
            // Effect 0 with parameter 0 is the empty effect column.
            if (cell.effect != 0 || cell.param != 0) {
                // effectCommandKey decides which effect and parameter pairs share a line; the same
                // key is asked of showActsOnEffect.
                CommandCount& count = effects[music::effectCommandKey(cell.effect, cell.param)];
                ++count.cells;
                count.showActs = music::showActsOnEffect(cell.effect, cell.param);
            }
            // A volume byte of 0 is an empty volume column and is not counted.
            if (cell.volume != 0) {
                CommandCount& count = volumes[music::volumeCommandKey(cell.volume)];
                ++count.cells;
                count.showActs = music::showActsOnVolumeColumn(cell.volume);
            }
        }
    }
    // Counting is the same under both profiles; only the marking depends on it.
    const bool markIgnored = profile == music::Profile::show;
    printCommands("effects", effects, music::effectCommandName, markIgnored);
    printCommands("volume column", volumes, music::volumeCommandName, markIgnored);
}

void printSong(const music::Song& song, music::Profile profile) {
    std::printf("title: %s\n", printable(song.title).c_str());
    std::printf("tracker: %s\n", printable(song.trackerName).c_str());
    std::printf("profile: %s\n", music::profileName(profile));
    // The length is measured at defaultMixRate in the chosen profile, and printed in tenths of a
    // second by formatDuration.
    const int32_t rate = music::defaultMixRate;
    const music::SongLength length = music::measureSongLength(song, rate, profile);
    // When capped, frames is how far the measurement went without finding a repeat. Otherwise, at
    // 1000 frames per second, frames 90000 and loopStartFrames 30000 print "1:30.0, then a loop of
    // 1:00.0 from 0:30.0".
    if (length.capped) {
        std::printf("length: more than %s (no row comes back)\n",
                    formatDuration(length.frames, rate).c_str());
    } else {
        std::printf("length: %s, then a loop of %s from %s\n", formatDuration(length.frames, rate).c_str(),
                    formatDuration(length.frames - length.loopStartFrames, rate).c_str(),
                    formatDuration(length.loopStartFrames, rate).c_str());
    }
    std::printf("channels: %d\n", song.channelCount);
    std::printf("song length: %d\n", song.songLength);
    std::printf("order list:");
    for (int k = 0; k < song.songLength; ++k) std::printf(" %u", song.orderTable[k]);
    std::printf("\nrestart position: %d\n", song.restartPosition);
    std::printf("default speed: %d ticks per row\n", song.defaultSpeed);
    std::printf("default tempo: %d BPM\n", song.defaultBpm);
    // The flag bit picks "linear"; without it the table is shown as Amiga.
    std::printf("frequency table: %s\n", song.flags & music::linearFrequencyTable ? "linear" : "Amiga");
    // The high byte is the major version and the low byte the minor, shown as two hex digits:
    // 0x0104 prints "XM 1.04", and anything below 0x0104 gets the note on the instruments' place.
    std::printf("format: XM %u.%02x%s\n", unsigned(song.formatVersion >> 8), unsigned(song.formatVersion & 0xFF),
                song.formatVersion < 0x0104 ? " (instruments before the patterns)" : "");
    // Notes on what the loader had to make up follow the header lines; firstShortPattern is
    // negative when no pattern was cut short.
    if (song.orderListWasEmpty) std::printf("  the order list is empty: pattern 0 plays once\n");
    if (song.firstShortPattern >= 0) {
        std::printf("  pattern %d data cut short: its missing rows are empty\n", song.firstShortPattern);
    }
    std::printf("patterns: %d (%d named by the order list)\n", song.patternCount, song.usedPatternCount);
    // Notes are counted in every pattern, played or not, unlike the commands below, which come
    // only from patterns the order list names; any nonzero note byte counts.
    for (int p = 0; p < song.patternCount; ++p) {
        const music::Pattern& pattern = song.patterns[p];
        int notes = 0;
        for (int c = 0; c < pattern.rowCount * song.channelCount; ++c)
            if (pattern.cells[c].note) ++notes;
        std::printf("  pattern %d: %d rows, %d notes\n", p, pattern.rowCount, notes);
    }
    std::printf("instruments: %d\n", song.instrumentCount);
    // When the first missing instrument equals instrumentCount, one instrument is named; any other
    // positive value is shown as a range ending at instrumentCount; zero prints nothing.
    if (song.firstMissingInstrument == song.instrumentCount) {
        std::printf("  instrument %d is missing from the file: empty\n", song.firstMissingInstrument);
    } else if (song.firstMissingInstrument > 0) {
        std::printf("  instruments %d\u2013%d are missing from the file: empty\n", song.firstMissingInstrument,
                    song.instrumentCount);
    }
    for (int i = 0; i < song.instrumentCount; ++i) {
        const music::Instrument& ins = song.instruments[i];
        // Instruments and samples are shown numbered from 1, the arrays being indexed from 0.
        std::printf("  instrument %d: %d sample%s, fade-out %u per tick%s\n", i + 1, ins.sampleCount,
                    ins.sampleCount == 1 ? "" : "s", ins.fadeout, named(ins.name).c_str());
        // Any positive declaredSampleCount brings the warning, which gives maxSamplesPerInstrument
        // as the number kept.
        if (ins.declaredSampleCount > 0) {
            std::printf("    warning: the file declares %u samples; the first %d are kept, notes mapped to "
                        "the others play nothing\n",
                        ins.declaredSampleCount, music::maxSamplesPerInstrument);
        }
        // An instrument without samples stays a single line: no envelopes, no sample lines.
        if (ins.sampleCount == 0) continue;
        printEnvelope("volume", ins.volumeEnvelope.type, ins.volumeEnvelope.pointCount, ins.volumeEnvelope.points, ins.volumeEnvelope.sustain,
                      ins.volumeEnvelope.loopStart, ins.volumeEnvelope.loopEnd);
        printEnvelope("panning", ins.panningEnvelope.type, ins.panningEnvelope.pointCount, ins.panningEnvelope.points, ins.panningEnvelope.sustain,
                      ins.panningEnvelope.loopStart, ins.panningEnvelope.loopEnd);
        for (int j = 0; j < ins.sampleCount; ++j) {
            const music::Sample& s = *ins.samples[j];
            std::printf("    sample %d: %u frames, %s", j + 1, s.length, loopName(s.loopType));
            if (s.loopType != music::loopNone)
                std::printf(" frames %u..%u (%u frames)", s.loopStart, s.loopStart + s.loopLength, s.loopLength);
            std::printf(", volume %u, finetune %d, panning %d, relative note %d%s\n", s.volume, s.finetune,
                        s.panning, s.relativeNote, named(s.name).c_str());
        }
    }
    printEffects(song, profile);
}

}  // namespace

// argv begins after the word "info". --help counts only as the sole argument; beside anything else
// it falls to the unknown-option branch and exits with 2.
int runInfo(int argc, char** argv) {
    if (argc == 1 && !std::strcmp(argv[0], "--help")) {
        std::printf("usage: xmtool info FILE [--trace ROWS] [--profile show|tracker]\n"
                    "Loads FILE with the player's loader and prints what it made of it, and the\n"
                    "song's length: to the end of the order list or the first jump back to a\n"
                    "row already played, and the loop that follows.\n"
                    "Then the commands the patterns the order list plays use, effect column\n"
                    "and volume column, with the number of cells each; with --profile show,\n"
                    "those the show's player ignores are marked.\n"
                    "--trace ROWS then plays the first ROWS rows through the replayer, without\n"
                    "mixing, and prints per tick the order, row and tick and, for every channel\n"
                    "that changed, its period, volume, panning, envelope values (volume/panning),\n"
                    "fade-out and the requests to its voice.\n"
                    "A refused module or an unreadable file: the reason on standard error, exit status 1.\n"
                    "The length and the trace are measured and played in the chosen profile.\n%s",
                    profileHelp);
        return 0;
    }
    // The options may stand before or after the file.
    const char* path = nullptr;
    long traceRows = 0;
    music::Profile profile = defaultProfile;
    // Each value-taking option is recorded here, so a second --profile or --trace ends with status
    // 2.
    std::set<std::string> given;
    const char* const usage =
        "usage: xmtool info FILE [--trace ROWS] [--profile show|tracker]   (ROWS: 1 to 100000)\n";
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--profile" || argument == "--trace") && !firstTimeGiven("info", argument, given)) return 2;
        if (argument == "--profile") {
            // A missing value goes to readProfileOption as null; a false return ends with status
            // 2.
            if (!readProfileOption("info", i + 1 < argc ? argv[++i] : nullptr, profile)) return 2;
        } else if (argument == "--trace") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "xmtool info: --trace needs a number of rows\n%s", usage);
                return 2;
            }
            const char* value = argv[++i];
            char* end = nullptr;
            // errno is cleared first so that ERANGE can only come from this strtol.
            errno = 0;
            traceRows = std::strtol(value, &end, 10);
            // No digits at all ("x") or digits with trailing text ("10x") are refused before the
            // range check.
            if (end == value || *end != '\0') {
                std::fprintf(stderr, "xmtool info: --trace wants a whole number of rows, not '%s'\n", value);
                return 2;
            }
            // "0" and negative numbers fail the range here, as does anything past 100000.
            if (errno == ERANGE || traceRows < 1 || traceRows > 100000) {
                std::fprintf(stderr, "xmtool info: --trace %s: from 1 to 100000 rows\n", value);
                return 2;
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "xmtool info: unknown option '%s'\n%s", argv[i], usage);
            return 2;
        } else if (!path) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "xmtool info: one module at a time ('%s')\n%s", argv[i], usage);
            return 2;
        }
    }
    if (!path) {
        std::fprintf(stderr, "xmtool info: no module named\n%s", usage);
        return 2;
    }
    const SongPtr song = loadModuleForCommand(path);
    // loadModuleForCommand has already printed the reason, so only the status is left.
    if (!song) return 1;
    std::printf("module: %s\n", path);
    printSong(*song, profile);
    // traceRows stays 0 unless --trace was given, and a given value is at least 1.
    if (traceRows > 0) printTrace(*song, static_cast<int>(traceRows), profile);
    return 0;
}
