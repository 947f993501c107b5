// The show's music: the Song, the Player and the looping output, made once.
#include "app/show_music.h"

#include <memory>

#include "audio/audio_output.h"
#include "audio/embedded_module.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "platform/audio_device.h"

namespace app {

namespace {

struct ShowMusic {
    explicit ShowMusic(const music::Song& song) : player(song) {}
    music::Player player;
    music::AudioOutput output{platform::systemAudioDevice()};
};

// Made at the start and never freed: a show that ends before the music stop
// leaves the feeder playing to the end of the process, and no destructor at
// exit may pull the song from under it.
ShowMusic* showMusic = nullptr;

}  // namespace

bool startMusic(visuals::Show& show) {
    // A page starts the show again after it ended: the song loaded the first
    // time plays from its start once more.
    if (showMusic == nullptr) {
        std::unique_ptr<music::Song> song = music::loadSong(music::embeddedModuleCallbacks, "0");
        if (song == nullptr) return false;
        showMusic = new ShowMusic(*song.release());
    }
    show.musicStopper = stopMusic;
    return showMusic->output.startPlayback(showMusic->player);
}

void stopMusic() {
    if (showMusic != nullptr) showMusic->output.stopPlayback();
}

}  // namespace app
