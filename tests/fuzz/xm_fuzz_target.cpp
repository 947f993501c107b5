// The libFuzzer target: a module's bytes through the loader and, when it is
// accepted, in each profile its length measured as xmtool measures it and a
// second of it through the pull call, as xmtool render plays it.
// Built with clang's sanitizers apart from the rest (see tests/CMakeLists.txt).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "music/player.h"
#include "music/song_length.h"
#include "music/xm_loader.h"
#include "platform/resources.h"
#include "tests/tick_song_length.h"
#include "tools/module_io/module_io.h"

// The target carries no embedded module; the loader reads the bytes it is given.
platform::ResourceBytes platform::findResource(int) { return {}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(bytes);
    if (song == nullptr) return 0;
    // A second: long enough that a cost per frame growing with the pitch
    // (a one-frame loop at the highest note) runs into the time limit.
    for (const music::Profile profile : {music::Profile::show, music::Profile::tracker}) {
        // To a limit of ten minutes: the paths are those of xmtool's four
        // hours, and a cost that grows with the speed or the tempo runs into
        // the time limit all the same. Loops tangled across all 32 channels
        // at the highest tempo, whose passes are still counted one by one
        // where no cycle shows, cost seconds over four hours (`mixer_bench`
        // prints what the known costly modules take).
        constexpr int64_t measuredSeconds = 600;
        music::measureSongLength(*song, music::defaultMixRate, profile, measuredSeconds);
        // Over some 3000 ticks at the song's tempo (a minute at most) the
        // row-by-row measure must give exactly what stepping every tick
        // through the replayer gives.
        const int64_t ticksPerSecond = std::max(song->defaultBpm * 2 / 5, 1);
        const int64_t comparedSeconds = std::clamp<int64_t>(3000 / ticksPerSecond, 1, 60);
        const music::SongLength rows = music::measureSongLength(*song, music::defaultMixRate, profile, comparedSeconds);
        const music::SongLength ticks =
            song_length_reference::measureTickByTick(*song, music::defaultMixRate, profile, comparedSeconds);
        if (rows.frames != ticks.frames || rows.loopStartFrames != ticks.loopStartFrames ||
            rows.capped != ticks.capped)
            std::abort();
        music::Player player(*song, music::defaultMixRate, profile);
        std::vector<int16_t> pcm(size_t(music::defaultMixRate) * 2);
        player.render(pcm.data(), music::defaultMixRate);
    }
    return 0;
}
