// The show's music: the Song, the Player and the looping output, made once.
#include "app/show_music.h"

#include <memory>

#include "audio/audio_output.h"
#include "audio/embedded_module.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "platform/audio_device.h"

namespace app {

struct ShowMusic {
    explicit ShowMusic(const music::Song& song) : player(song) {}
    music::Player player;
    music::AudioOutput output{platform::systemAudioDevice()};
};

namespace {

void stopShowMusic(void* music) { static_cast<ShowMusic*>(music)->output.stopPlayback(); }

}  // namespace

bool startMusic(Session& session) {
    // A page starts the show again after it ended: the song loaded the first
    // time plays from its start once more. Never freed (see Session::music).
    if (session.music == nullptr) {
        std::unique_ptr<music::Song> song = music::loadSong(music::embeddedModuleCallbacks, "0");
        if (song == nullptr) return false;
        session.music = new ShowMusic(*song.release());
    }
    session.show->musicStopper = stopShowMusic;
    session.show->musicStopperContext = session.music;
    return session.music->output.startPlayback(session.music->player);
}

void stopMusic(Session& session) {
    if (session.music != nullptr) stopShowMusic(session.music);
}

}  // namespace app
