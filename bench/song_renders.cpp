// The three renders of one module. Ours is soloed without touching the player:
// the other channels' notes are taken out of a Song loaded for the purpose.
#include "bench/song_renders.h"

#include <memory>

#include "bench/agreement_measures.h"
#include "bench/peer_players.h"
#include "music/player.h"
#include "music/song_length.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

namespace agreement {
namespace {

using SongPtr = std::unique_ptr<music::Song>;

// Prefixes our loader's message with "ours: " so that an error says which player refused the
// module.
SongPtr loadOurs(const std::vector<uint8_t>& module, std::string& error) {
    music::LoadError loadError;
    SongPtr song = moduleio::loadSongFromBytes(module, nullptr, &loadError);
    if (!song) error = std::string("ours: ") + loadError.message;
    return song;
}

// Clears note and instrument in every cell outside the kept channel. Cells are stored row by row,
// channelCount to a row, so row 3, channel 2 of 8 is cell 26. Patterns without cells are skipped.
void keepOnlyChannelNotes(music::Song& song, int32_t channel) {
    for (int32_t p = 0; p < song.patternCount; ++p) {
        music::Pattern& pattern = song.patterns[p];
        if (!pattern.cells) continue;
        for (int32_t r = 0; r < pattern.rowCount; ++r) {
            for (int32_t c = 0; c < song.channelCount; ++c) {
                if (c == channel) continue;
                music::Cell& cell = pattern.cells[size_t(r) * size_t(song.channelCount) + size_t(c)];
                cell.note = 0;
                cell.instrument = 0;
            }
        }
    }
}

using Opener = peers::PeerPlayer* (*)(const std::vector<uint8_t>&, std::string&);
// Indexed by Side. Ours has no opener, so only openmpt and xmp may be looked up.
constexpr Opener peerOpeners[sideCount] = {nullptr, peers::openOpenmpt, peers::openXmp};

}  // namespace

bool songFacts(const std::vector<uint8_t>& module, music::Profile profile, SongFacts& facts, std::string& error) {
    const SongPtr song = loadOurs(module, error);
    if (!song) return false;
    // Our length in frames, divided by the rate to give seconds.
    facts.seconds[ours] = double(music::measureSongLength(*song, sampleRate, profile).frames) / sampleRate;
    facts.channelCount = song->channelCount;
    for (const Side side : {openmpt, xmp}) {
        // Each peer is opened only to report its length and is freed at the end of the pass; the
        // first refusal returns false with that peer's reason.
        std::unique_ptr<peers::PeerPlayer> peer(peerOpeners[side](module, error));
        if (!peer) return false;
        facts.seconds[side] = peer->songSeconds();
    }
    return true;
}

bool renderSides(const std::vector<uint8_t>& module, music::Profile profile, uint32_t frames,
                 int32_t soloChannel, std::vector<int16_t> (&pcm)[sideCount], std::string& error) {
    const SongPtr song = loadOurs(module, error);
    if (!song) return false;
    // The Song is freshly loaded for this call, so taking out notes never touches another render.
    if (soloChannel >= 0) keepOnlyChannelNotes(*song, soloChannel);
    // Our buffer is zero-filled to two samples a frame before the player writes into it.
    pcm[ours].assign(size_t(frames) * 2, 0);
    {
        music::Player player(*song, sampleRate, profile);
        player.render(pcm[ours].data(), int32_t(frames));
    }
    for (const Side side : {openmpt, xmp}) {
        // Each peer is opened afresh, so every render starts at the song's start.
        std::unique_ptr<peers::PeerPlayer> peer(peerOpeners[side](module, error));
        if (!peer) return false;
        if (soloChannel >= 0) peer->soloChannel(soloChannel);
        peer->render(frames, pcm[side]);
    }
    return true;
}

}  // namespace agreement
