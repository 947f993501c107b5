// The libFuzzer target: a module's bytes through the loader and, when it is
// accepted, a second of it through the pull call in each profile, as xmtool
// render plays it.
// Built with clang's sanitizers apart from the rest (see tests/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "music/player.h"
#include "music/xm_loader.h"
#include "platform/resources.h"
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
        music::Player player(*song, music::defaultMixRate, profile);
        std::vector<int16_t> pcm(size_t(music::defaultMixRate) * 2);
        player.render(pcm.data(), music::defaultMixRate);
    }
    return 0;
}
