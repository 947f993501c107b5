// The score notation: tracks of note names with lengths in rows, chords, drum
// grids and echoes, expanded into pattern cells row by row.
#include "tools/compose/score.h"

#include "tools/xmwriter/xm_writer.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace compose {
namespace {

// A "|" bar line must fall on a multiple of 32 rows within the pattern.
constexpr int rowsPerBar = 32;
// Key-off cells also mark a track's channels as no longer sounding.
constexpr uint8_t noteCellKeyOff = xmwriter::xmKeyOff;  // as the file stores it

// mono plays on one channel, chord spreads bracketed notes slot by slot over its channels, and
// ring sends each single note to the next channel in turn.
enum class Mode { mono, chord, ring };

// lengthRows and tokenVolume persist from token to token, so a note without /ROWS or @VOL reuses
// the last ones given.
struct Track {
    std::string name;
    int instrument = 0;
    std::vector<int> channels;
    int volume = 64;
    Mode mode = Mode::mono;
    int gridNote = 49;  // C-4
    bool legato = false;
    // Playing state, carried from pattern to pattern.
    int nextRing = 0;
    // One flag per channel slot; legato reads it to leave out the instrument and volume of a note
    // that follows a sounding one.
    std::vector<bool> sounding;
    int lengthRows = 8;
    int tokenVolume = -1;  // the last @VOL; -1 until the track gives one
};

// row counts across all patterns: the pattern index times rowsPerPattern plus the row inside it.
struct Event {  // one note, key-off or volume change written by a track
    int row;
    int channel;
    music::Cell cell;
};

// Replays the source track's events delayed by delayRows on its own channel, with volumes scaled
// to percent.
struct Echo {
    std::string name, source;
    int channel = 0, delayRows = 0, percent = 100;
};

class Expander {
public:
    Expander(Arrangement& out, std::string& error) : out_(out), error_(error) {}

    // Each line has its comment stripped, is split on whitespace and is dispatched on its first
    // word; a failure stops at once with the line number in error_.
    bool run(const std::string& score) {
        std::istringstream in(score);
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            // A comment starts with a '#' of its own; C#4 is a note.
            for (size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1)) {
                if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') {
                    text.erase(hash);
                    break;
                }
            }
            std::istringstream words(text);
            std::vector<std::string> w;
            for (std::string s; words >> s;) w.push_back(s);
            if (w.empty()) continue;
            bool ok;
            if (w[0] == "track") ok = defineTrack(w);
            else if (w[0] == "echo") ok = defineEcho(w);
            else if (w[0] == "pattern") ok = startPattern();
            else ok = playLine(w);
            if (!ok) return false;
        }
        // With line_ at 0, errors found after reading carry no line prefix.
        line_ = 0;
        // The last pattern has no following "pattern" line to check it, so it is checked here.
        if (!checkPatternEnd()) return false;
        if (patternCount_ == 0) return fail("the score has no pattern");
        return buildCells();
    }

private:
    // Always returns false, so callers can write "return fail(...)".
    bool fail(const std::string& what) {
        error_ = line_ > 0 ? "line " + std::to_string(line_) + ": " + what : what;
        return false;
    }

    static bool keyValue(const std::string& word, std::string& key, std::string& value) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) return false;
        key = word.substr(0, eq);
        value = word.substr(eq + 1);
        return true;
    }

    // The whole word must be a decimal integer; "12x" fails because end stops at 'x', and the
    // bound keeps the value inside int.
    static bool number(const std::string& s, int& value) {
        if (s.empty()) return false;
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 10);
        if (*end != '\0' || v < -100000 || v > 100000) return false;
        value = static_cast<int>(v);
        return true;
    }

    // Channels are 0..31 and each belongs to exactly one track or echo.
    bool channelFree(int c) {
        if (c < 0 || c >= 32) return fail("channel " + std::to_string(c) + " out of range");
        if (channelOwner_.count(c)) return fail("channel " + std::to_string(c) + " already belongs to '" + channelOwner_[c] + "'");
        return true;
    }

    // Accepts the word legato and key=value settings; defaults are volume 64, mono mode and grid
    // note C-4 (49).
    bool defineTrack(const std::vector<std::string>& w) {
        if (patternCount_ > 0) return fail("tracks are defined before the first pattern");
        if (w.size() < 2) return fail("track without a name");
        Track t;
        t.name = w[1];
        // Track and echo names share one namespace.
        if (tracks_.count(t.name) || echoNames_.count(t.name)) return fail("track '" + t.name + "' defined twice");
        for (size_t i = 2; i < w.size(); ++i) {
            std::string key, value;
            if (w[i] == "legato") { t.legato = true; continue; }
            if (!keyValue(w[i], key, value)) return fail("'" + w[i] + "' is not a setting");
            if (key == "instrument") {
                if (!number(value, t.instrument) || t.instrument < 1 || t.instrument > 128) return fail("bad instrument '" + value + "'");
            } else if (key == "volume") {
                if (!number(value, t.volume) || t.volume < 0 || t.volume > 64) return fail("bad volume '" + value + "'");
            } else if (key == "channels") {
                std::istringstream list(value);
                for (std::string c; std::getline(list, c, ',');) {
                    int ch;
                    if (!number(c, ch)) return fail("bad channel '" + c + "'");
                    if (!channelFree(ch)) return false;
                    channelOwner_[ch] = t.name;
                    t.channels.push_back(ch);
                }
            } else if (key == "mode") {
                if (value == "mono") t.mode = Mode::mono;
                else if (value == "chord") t.mode = Mode::chord;
                else if (value == "ring") t.mode = Mode::ring;
                else return fail("unknown mode '" + value + "'");
            } else if (key == "note") {
                if (!parseNote(value, t.gridNote)) return fail("bad note '" + value + "'");
            } else {
                return fail("unknown setting '" + key + "'");
            }
        }
        if (t.instrument == 0) return fail("track '" + t.name + "' has no instrument");
        if (t.channels.empty()) return fail("track '" + t.name + "' has no channel");
        // Chord and ring tracks may have any number of channels.
        if (t.mode == Mode::mono && t.channels.size() != 1) return fail("a mono track has one channel");
        // Sized to the channel list so that each slot in sounding matches one channel.
        t.sounding.assign(t.channels.size(), false);
        tracks_[t.name] = t;
        return true;
    }

    // The source named by of= must already be defined, so an echo line comes after its track's
    // line.
    bool defineEcho(const std::vector<std::string>& w) {
        if (patternCount_ > 0) return fail("echoes are defined before the first pattern");
        if (w.size() < 2) return fail("echo without a name");
        Echo e;
        e.name = w[1];
        bool haveChannel = false;
        for (size_t i = 2; i < w.size(); ++i) {
            std::string key, value;
            if (!keyValue(w[i], key, value)) return fail("'" + w[i] + "' is not a setting");
            int n = 0;
            // of= takes a name, so it is handled before the numeric parse that every other setting
            // goes through.
            if (key == "of") { e.source = value; continue; }
            if (!number(value, n)) return fail("bad number '" + value + "'");
            if (key == "channel") {
                if (!channelFree(n)) return false;
                e.channel = n;
                haveChannel = true;
            } else if (key == "delay") {
                if (n < 1) return fail("an echo's delay is at least one row");
                e.delayRows = n;
            } else if (key == "volume") {
                if (n < 0 || n > 100) return fail("an echo's volume is 0..100 percent");
                e.percent = n;
            } else {
                return fail("unknown setting '" + key + "'");
            }
        }
        if (!tracks_.count(e.source)) return fail("echo of unknown track '" + e.source + "'");
        if (!haveChannel || e.delayRows == 0) return fail("an echo needs channel= and delay=");
        // The channel is recorded only once every check has passed.
        channelOwner_[e.channel] = e.name;
        echoNames_[e.name] = true;
        echoes_.push_back(e);
        return true;
    }

    // Each track that wrote in the pattern must fill exactly rowsPerPattern rows; a track that
    // wrote nothing stays silent for it.
    bool checkPatternEnd() {
        if (patternCount_ == 0) return true;
        for (auto& [name, t] : tracks_) {
            const int used = cursor_[name];
            if (used != 0 && used != rowsPerPattern)
                return fail("track '" + name + "' fills " + std::to_string(used) + " rows of pattern " +
                            std::to_string(patternCount_ - 1) + ", not " + std::to_string(rowsPerPattern));
        }
        return true;
    }

    // Checks the pattern being closed, then gives every track a fresh cursor at row 0.
    bool startPattern() {
        if (!checkPatternEnd()) return false;
        ++patternCount_;
        cursor_.clear();
        return true;
    }

    // "C#4" gives C=0, then '#' gives 1, and 4*12+1+1 = 50; C-4 is 4*12+0+1 = 49. Results outside
    // 1..96, such as "Cb0" = 0, are rejected.
    static bool parseNote(const std::string& s, int& note) {
        static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return false;
        int n = semitone[s[0] - 'A'];
        size_t i = 1;
        if (s[i] == '#') { ++n; ++i; }
        else if (s[i] == 'b') { --n; ++i; }
        if (i + 1 != s.size() || s[i] < '0' || s[i] > '7') return false;
        const int value = (s[i] - '0') * 12 + n + 1;
        if (value < 1 || value > 96) return false;
        note = value;
        return true;
    }

    // Splits "BODY@VOL/ROWS" into its parts; VOL and ROWS are optional.
    bool splitToken(const std::string& token, std::string& body, int& volume, Track& t) {
        std::string rest = token;
        if (const size_t slash = rest.rfind('/'); slash != std::string::npos && rest.find(']', slash) == std::string::npos) {
            int rows;
            if (!number(rest.substr(slash + 1), rows) || rows < 1) return fail("bad length in '" + token + "'");
            t.lengthRows = rows;
            rest.erase(slash);
        }
        if (const size_t at = rest.rfind('@'); at != std::string::npos && rest.find(']', at) == std::string::npos) {
            int v;
            if (!number(rest.substr(at + 1), v) || v < 0 || v > 64) return fail("bad volume in '" + token + "'");
            t.tokenVolume = v;
            rest.erase(at);
            if (rest.empty()) {  // a bare volume change
                body.clear();
                volume = v;
                return true;
            }
        }
        if (rest.empty()) return fail("'" + token + "' says nothing");
        // Without @VOL the track's last volume is used, or -1 if it has never given one.
        volume = t.tokenVolume;
        body = rest;
        return true;
    }

    // The XM volume column sets volume as 0x10 plus 0..64. Track volume 48 with token 32 gives
    // (1536+32)/64 = 24, so 0x28; with no token volume the track volume is used.
    uint8_t volumeColumn(const Track& t, int tokenVolume) const {
        const int v = tokenVolume < 0 ? t.volume : (t.volume * tokenVolume + 32) / 64;
        return static_cast<uint8_t>(0x10 + std::clamp(v, 0, 64));
    }

    // The event goes to both events_ and trackEvents_, and echoes copy from the latter.
    void emitNote(Track& t, int slot, int row, int note, int tokenVolume) {
        music::Cell c;
        c.note = static_cast<uint8_t>(note);
        const bool carriesOn = t.legato && t.sounding[slot];
        if (!carriesOn) c.instrument = static_cast<uint8_t>(t.instrument);
        if (!carriesOn || tokenVolume >= 0) c.volume = volumeColumn(t, tokenVolume);
        t.sounding[slot] = true;
        events_.push_back({row, t.channels[slot], c});
        trackEvents_[t.name].push_back(events_.back());
    }

    // Writes the same cell to every channel of the track, and a key-off clears each slot so that
    // the next legato note carries its instrument again.
    void emitAll(Track& t, int row, const music::Cell& c) {
        for (size_t s = 0; s < t.channels.size(); ++s) {
            events_.push_back({row, t.channels[s], c});
            trackEvents_[t.name].push_back(events_.back());
            if (c.note == noteCellKeyOff) t.sounding[s] = false;
        }
    }

    // Tokens are placed from the track's cursor in the current pattern; base is the absolute row
    // where that pattern starts.
    bool playLine(const std::vector<std::string>& w) {
        const std::string name = w[0];
        if (!tracks_.count(name)) return fail("unknown track '" + name + "'");
        if (patternCount_ == 0) return fail("notes before the first 'pattern'");
        Track& t = tracks_[name];
        int& position = cursor_[name];
        const int base = (patternCount_ - 1) * rowsPerPattern;
        // Chords arrive split over words: join "[D3", "F3", "A3]/16" back up.
        std::vector<std::string> tokens;
        for (size_t i = 1; i < w.size(); ++i) {
            // A word joins the previous token while that token opened '[' without a ']'.
            if (!tokens.empty() && tokens.back().front() == '[' && tokens.back().find(']') == std::string::npos)
                tokens.back() += " " + w[i];
            else
                tokens.push_back(w[i]);
        }
        for (const std::string& token : tokens) {
            // A bar line takes no rows; it only checks the position.
            if (token == "|") {
                if (position % rowsPerBar != 0) return fail("bar line at row " + std::to_string(position) + " of the pattern");
                continue;
            }
            if (token[0] == '%') {
                if (!playGrid(t, token, position, base)) return false;
                continue;
            }
            std::string body;
            int volume = -1;
            if (!splitToken(token, body, volume, t)) return false;
            // This check uses the length that splitToken has just updated.
            if (position + t.lengthRows > rowsPerPattern)
                return fail("track '" + name + "' runs past the pattern (" + std::to_string(position + t.lengthRows) +
                            " rows of " + std::to_string(rowsPerPattern) + ")");
            const int row = base + position;
            // A rest only moves the cursor.
            if (body == ".") {
            } else if (body == "^") {
                music::Cell c;
                c.note = noteCellKeyOff;
                emitAll(t, row, c);
            } else if (body.empty()) {
                music::Cell c;
                c.volume = volumeColumn(t, volume);
                emitAll(t, row, c);
            } else if (body.front() == '[') {
                if (t.mode != Mode::chord) return fail("a chord on track '" + name + "', which is not a chord track");
                if (body.back() != ']') return fail("unclosed chord '" + token + "'");
                std::istringstream notes(body.substr(1, body.size() - 2));
                size_t slot = 0;
                // A "." inside a chord skips its slot and leaves that channel untouched; a chord
                // with fewer notes than channels is allowed.
                for (std::string n; notes >> n; ++slot) {
                    if (slot >= t.channels.size()) return fail("chord '" + token + "' has more notes than channels");
                    if (n == ".") continue;
                    int note;
                    if (!parseNote(n, note)) return fail("bad note '" + n + "'");
                    emitNote(t, static_cast<int>(slot), row, note, volume);
                }
            } else {
                int note;
                if (!parseNote(body, note)) return fail("bad note '" + body + "'");
                int slot = 0;
                // With three channels, successive notes go to slots 0, 1, 2, 0.
                if (t.mode == Mode::ring) {
                    slot = t.nextRing;
                    t.nextRing = (t.nextRing + 1) % static_cast<int>(t.channels.size());
                } else if (t.mode == Mode::chord) {
                    return fail("a single note on chord track '" + name + "'; write it as a chord");
                }
                emitNote(t, slot, row, note, volume);
            }
            position += t.lengthRows;
        }
        return true;
    }

    // "%4:x.o." means step 4: x at row 0 with volume 64, o at row 8 with volume 32, and 16 rows in
    // all. Digits give n*64/9, so '9' gives 64 and '5' gives 35. Each character, '.' included,
    // moves the cursor by one step.
    bool playGrid(Track& t, const std::string& token, int& position, int base) {
        const size_t colon = token.find(':');
        int step;
        if (colon == std::string::npos || !number(token.substr(1, colon - 1), step) || step < 1)
            return fail("bad grid '" + token + "'");
        if (t.mode == Mode::chord) return fail("a grid on chord track '" + t.name + "'");
        for (char ch : token.substr(colon + 1)) {
            if (position + step > rowsPerPattern) return fail("grid '" + token + "' runs past the pattern");
            int volume = -1;
            if (ch == 'x') volume = 64;
            else if (ch == 'o') volume = 32;
            else if (ch >= '1' && ch <= '9') volume = (ch - '0') * 64 / 9;
            else if (ch != '.') return fail("bad grid step '" + std::string(1, ch) + "'");
            if (volume >= 0) {
                int slot = 0;
                if (t.mode == Mode::ring) {
                    slot = t.nextRing;
                    t.nextRing = (t.nextRing + 1) % static_cast<int>(t.channels.size());
                }
                emitNote(t, slot, base + position, t.gridNote, volume);
            }
            position += step;
        }
        return true;
    }

    // Echo events are added first, then every event is laid into its pattern; channelCount is one
    // more than the highest channel that is owned.
    bool buildCells() {
        const int totalRows = patternCount_ * rowsPerPattern;
        for (const Echo& e : echoes_) {
            const Track& src = tracks_[e.source];
            int lastRow = -1;
            for (const Event& ev : trackEvents_[e.source]) {
                // Only the first channel of a chord is echoed; a ring's notes come
                // from all of its channels, but a key-off of the whole ring once.
                if (ev.channel != src.channels.front() && src.mode != Mode::ring) continue;
                const int row = ev.row + e.delayRows;
                // Rows past the end are dropped, and lastRow keeps one event per row, so a ring's
                // key-off over all its channels is echoed once.
                if (row >= totalRows || row == lastRow) continue;
                lastRow = row;
                music::Cell c = ev.cell;
                // Notes always carry the instrument, even where legato left it out.
                if (c.note != 0 && c.note != noteCellKeyOff) c.instrument = static_cast<uint8_t>(src.instrument);
                // A set-volume cell is scaled: 0x50 (64) at 50 percent gives (3200+50)/100 = 32,
                // so 0x30. A cell with an instrument but no volume gets the source track's volume
                // scaled instead.
                if (c.volume >= 0x10 && c.volume <= 0x50) {
                    c.volume = static_cast<uint8_t>(0x10 + ((c.volume - 0x10) * e.percent + 50) / 100);
                } else if (c.instrument != 0) {
                    c.volume = static_cast<uint8_t>(0x10 + (src.volume * e.percent + 50) / 100);
                }
                events_.push_back({row, e.channel, c});
            }
        }
        int channelCount = 0;
        for (const auto& [c, owner] : channelOwner_) channelCount = std::max(channelCount, c + 1);
        out_.channelCount = channelCount;
        out_.patterns.assign(patternCount_, std::vector<music::Cell>(rowsPerPattern * channelCount));
        // A second event on the same row and channel fails instead of overwriting the first.
        std::vector<bool> written(static_cast<size_t>(totalRows) * channelCount, false);
        for (const Event& ev : events_) {
            const size_t at = static_cast<size_t>(ev.row) * channelCount + ev.channel;
            if (written[at]) {
                return fail("two notes meet on channel " + std::to_string(ev.channel) + " at pattern " +
                            std::to_string(ev.row / rowsPerPattern) + " row " + std::to_string(ev.row % rowsPerPattern));
            }
            written[at] = true;
            // Each pattern is stored row by row: row times channelCount plus channel.
            out_.patterns[ev.row / rowsPerPattern][(ev.row % rowsPerPattern) * channelCount + ev.channel] = ev.cell;
        }
        return true;
    }

    Arrangement& out_;
    std::string& error_;
    int line_ = 0;
    int patternCount_ = 0;
    std::map<std::string, Track> tracks_;
    std::map<std::string, bool> echoNames_;
    std::map<int, std::string> channelOwner_;
    // Rows used so far by each track in the current pattern.
    std::map<std::string, int> cursor_;
    // Events of each track kept apart for the echoes to copy.
    std::map<std::string, std::vector<Event>> trackEvents_;
    std::vector<Echo> echoes_;
    std::vector<Event> events_;
};

}  // namespace

// out starts empty, so a run that fails before buildCells leaves it empty.
bool expandScore(const std::string& score, Arrangement& out, std::string& error) {
    out = Arrangement{};
    return Expander(out, error).run(score);
}

}  // namespace compose
