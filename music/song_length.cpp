// The song's length: the rows walked on a PlayerState of their own, taking
// only the effects that move the position or change the pace, until a row
// start lands on a row already played.
#include "music/song_length.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "music/effects.h"
#include "music/player_state.h"
#include "music/row.h"
#include "music/sequencer.h"
#include "music/tracker_row.h"
#include "music/xm_format.h"
#include "music/xm_loader.h"

namespace music {

namespace {

// The cells of every row that the row start reads for the position or the
// pace, gathered once: a row is then as cheap as its few such cells, and a run
// of rows without any is crossed in one step.
class RowControls {
public:
    struct Control {
        int32_t channel;
        Cell cell;
    };

    RowControls(const Song& song, Profile profile) : patternStart_(size_t(song.patternCount) + 1, 0) {
        const bool tracker = profile == Profile::tracker;
        const int32_t channels = playedChannelCount(song);
        for (int32_t p = 0; p < song.patternCount; ++p) {
            const Pattern& pattern = song.patterns[p];
            patternStart_[size_t(p)] = rowStart_.size();
            for (int32_t r = 0; r < pattern.rowCount; ++r) {
                rowStart_.push_back(uint32_t(controls_.size()));
                if (!pattern.cells) continue;
                const Cell* cells = &pattern.cells[size_t(r) * size_t(song.channelCount)];
                for (int32_t c = 0; c < channels; ++c) {
                    if (tracker ? isTrackerRowControl(cells[c]) : isShowRowControl(cells[c]))
                        controls_.push_back({c, cells[c]});
                }
            }
            rowStart_.push_back(uint32_t(controls_.size()));
            // The first row with a control at or after each row, from the bottom up.
            runEnd_.resize(rowStart_.size());
            int32_t next = pattern.rowCount;
            for (int32_t r = pattern.rowCount - 1; r >= 0; --r) {
                if (count(p, r) > 0) next = r;
                runEnd_[patternStart_[size_t(p)] + size_t(r)] = next;
            }
        }
    }

    const Control* first(int32_t pattern, int32_t row) const {
        return controls_.data() + rowStart_[index(pattern, row)];
    }
    uint32_t count(int32_t pattern, int32_t row) const {
        const size_t at = index(pattern, row);
        return rowStart_[at + 1] - rowStart_[at];
    }
    // The first row from `row` on that has a control, or the pattern's row count.
    int32_t plainRunEnd(int32_t pattern, int32_t row) const { return runEnd_[index(pattern, row)]; }

private:
    size_t index(int32_t pattern, int32_t row) const { return patternStart_[size_t(pattern)] + size_t(row); }

    std::vector<Control> controls_;
    std::vector<uint32_t> rowStart_;  // per pattern, rowCount + 1 entries into controls_
    std::vector<int32_t> runEnd_;     // same indices as rowStart_
    std::vector<size_t> patternStart_;
};

bool insidePatternLoop(const PlayerState& player) {
    for (int32_t i = 0; i < channelCapacity; ++i)
        if (player.channels[i].tracker.loopCount != 0) return true;
    return false;
}

bool isPatternLoopBack(const Cell& cell) {
    return cell.effect == effectExtended && (cell.param >> 4) == extendedPatternLoop && (cell.param & 15) != 0;
}

// Everything the rows' walk reads: the position, the pace, the row jump and
// every channel's pattern loop. Two walks from equal states go alike.
struct WalkState {
    int32_t orderPosition, row, nextOrder, nextRow, speed, bpm, samplesPerTick;
    RowJump jump;
    uint8_t loopRow[channelCapacity];
    uint8_t loopCount[channelCapacity];

    explicit WalkState(const PlayerState& player)
        : orderPosition(player.orderPosition), row(player.row), nextOrder(player.nextOrder),
          nextRow(player.nextRow), speed(player.speed), bpm(player.bpm),
          samplesPerTick(player.samplesPerTick), jump(player.jump) {
        for (int32_t i = 0; i < channelCapacity; ++i) {
            loopRow[i] = player.channels[i].tracker.loopRow;
            loopCount[i] = player.channels[i].tracker.loopCount;
        }
    }

    // Equal in all but the loop counts.
    bool sameBesideCounts(const WalkState& other) const {
        const RowJump& a = jump;
        const RowJump& b = other.jump;
        return orderPosition == other.orderPosition && row == other.row && nextOrder == other.nextOrder &&
               nextRow == other.nextRow && speed == other.speed && bpm == other.bpm &&
               samplesPerTick == other.samplesPerTick && a.order == b.order && a.row == b.row &&
               a.leavePattern == b.leavePattern && a.loopBack == b.loopBack && a.patternDelay == b.patternDelay &&
               a.delayRepeats == b.delayRepeats && std::equal(loopRow, loopRow + channelCapacity, other.loopRow);
    }

    uint64_t hashBesideCounts() const {
        uint64_t hash = 1469598103934665603u;
        const auto mix = [&hash](int64_t value) { hash = (hash ^ uint64_t(value)) * 1099511628211u; };
        for (const int32_t value : {orderPosition, row, nextOrder, nextRow, speed, bpm, samplesPerTick, jump.order,
                                    jump.row, int32_t(jump.leavePattern), int32_t(jump.loopBack), jump.patternDelay,
                                    jump.delayRepeats})
            mix(value);
        for (const uint8_t value : loopRow) mix(value);
        return hash;
    }
};

// A row in which pattern loops went back: the state after it, when, and how
// many times each channel's loop command had been read by then.
struct LoopBack {
    WalkState state;
    int64_t frames;
    int64_t reads[channelCapacity];
};

// Pattern loops nested in several channels, or tangled across them,
// multiply their passes (up to 16 to the power of the channels). When a row
// whose loops go back comes to the state of an earlier such row but for some
// loop counts that are lower, each by as many times as its channel read it
// since, the way between is a cycle: every such read took one off and went
// back, every other count is as it was, and so the way repeats alike while
// those counts stay above 0 after their reads (which also keeps every row of
// it unrecorded). Those passes are counted at once: the frames they take and
// the counts they use up. How many passes remain the way of the earlier
// state, or 0 when it is no such cycle.
int32_t passesAlike(const LoopBack& before, const WalkState& now, const int64_t (&reads)[channelCapacity]) {
    if (!now.sameBesideCounts(before.state)) return 0;
    int32_t passes = 0;
    bool lowered = false;
    for (int32_t i = 0; i < channelCapacity; ++i) {
        const int32_t by = before.state.loopCount[i] - now.loopCount[i];
        if (by == 0) continue;
        // A count that ended its loop (now 0) or was set again is no cycle.
        if (by < 0 || now.loopCount[i] == 0 || reads[i] - before.reads[i] != by) return 0;
        const int32_t left = (now.loopCount[i] - 1) / by;
        passes = lowered ? std::min(passes, left) : left;
        lowered = true;
    }
    return passes;
}

}  // namespace

SongLength measureSongLength(const Song& song, int32_t mixRate, Profile profile,
                             int64_t limitSeconds) {
    auto state = std::make_unique<PlayerState>(song, mixRate, profile);
    PlayerState& player = *state;
    prepareSequencer(player);
    const RowControls controls(song, profile);
    const bool tracker = profile == Profile::tracker;
    // When each row (order position x row) was first reached, in frames; -1
    // for rows not yet played, by order position and row.
    std::vector<int64_t> firstPlayed(xm::orderTableBytes * maxPatternRows, -1);
    const int64_t limitFrames = limitSeconds * mixRate;

    // The rows whose loops went back, by their state beside the counts and
    // the channels that went back (the latest of each); kept to a bounded
    // number, after which they are forgotten and gathered anew.
    constexpr size_t loopBacksKept = 1 << 12;
    std::unordered_map<uint64_t, LoopBack> loopBacks;
    int64_t loopReads[channelCapacity] = {};
    uint32_t loopedBack = 0;  // channels whose loop went back in this row, a bit each

    SongLength length;
    int64_t frames = 0;
    while (frames < limitFrames) {
        // A row is read when no pattern delay repeats it; rows a pattern loop
        // plays again are not repeats of the song.
        const bool readRow = enterRow(player);
        const int32_t pattern = song.orderTable[player.orderPosition];
        bool looping = false;
        if (readRow) {
            const RowControls::Control* control = controls.first(pattern, player.row);
            for (uint32_t k = controls.count(pattern, player.row); k > 0; --k, ++control) {
                if (tracker) {
                    Channel& channel = player.channels[control->channel];
                    applyTrackerRowControl(player, channel, control->cell);
                    if (isPatternLoopBack(control->cell)) {
                        ++loopReads[control->channel];
                        if (channel.tracker.loopCount != 0) loopedBack |= 1u << control->channel;
                    }
                } else {
                    applyShowRowControl(player, control->cell);
                }
            }
            looping = tracker && insidePatternLoop(player);
            if (!looping) {
                int64_t& first = firstPlayed[size_t(player.orderPosition & 255) * maxPatternRows +
                                             size_t(player.row & 255)];
                if (first >= 0) {
                    length.frames = frames;
                    length.loopStartFrames = first;
                    return length;
                }
                first = frames;
            }
        }
        // The speed and the tempo change only at a row's first tick, so every
        // tick of it lasts what the tempo says after that tick, as in the
        // block fill; a speed of 0 or less still plays one tick.
        const int64_t rowFrames = int64_t(std::max(player.speed, 1)) * std::max(player.samplesPerTick, 1);
        if (!tracker) {
            leadToNextShowRow(player);
            frames += rowFrames;
            continue;
        }
        // Inside a pattern loop no row is recorded: the rows up to the next one
        // with a control pass alike and are crossed at once, which keeps
        // nested loops' many passes cheap.
        if (looping && controls.count(pattern, player.row) == 0) {
            const int32_t runEnd = controls.plainRunEnd(pattern, player.row);
            frames += rowFrames * (runEnd - player.row - 1);
            player.row = runEnd - 1;
        }
        endTrackerRow(player);
        frames += rowFrames;
        if (loopedBack != 0) {
            const WalkState now(player);
            const uint64_t key = now.hashBesideCounts() * 31 + loopedBack;
            loopedBack = 0;
            auto found = loopBacks.find(key);
            if (found != loopBacks.end()) {
                LoopBack& before = found->second;
                if (const int32_t passes = passesAlike(before, now, loopReads)) {
                    frames += int64_t(passes) * (frames - before.frames);
                    for (int32_t i = 0; i < channelCapacity; ++i) {
                        player.channels[i].tracker.loopCount =
                            uint8_t(now.loopCount[i] - passes * (before.state.loopCount[i] - now.loopCount[i]));
                        loopReads[i] += passes * (loopReads[i] - before.reads[i]);
                    }
                    before.state = WalkState(player);
                } else {
                    before.state = now;
                }
            } else {
                if (loopBacks.size() >= loopBacksKept) loopBacks.clear();
                found = loopBacks.emplace(key, LoopBack{now, 0, {}}).first;
            }
            LoopBack& latest = found->second;
            latest.frames = frames;
            std::copy(loopReads, loopReads + channelCapacity, latest.reads);
        }
    }
    length.frames = limitFrames;
    length.loopStartFrames = limitFrames;
    length.capped = true;
    return length;
}

}  // namespace music
