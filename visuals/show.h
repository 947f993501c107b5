// The show: the Renderer and what the frames move on or draw from (the show
// time and its clock, the music stop, the random generator, the sprites), in
// one object.
#pragma once

#include "visuals/frame_clock.h"
#include "visuals/random.h"
#include "visuals/renderer.h"
#include "visuals/sprites.h"

namespace platform {
struct Window;
}

namespace visuals {

// Stops the show's music; set by whoever started it, with the context it
// needs (the music it started).
using MusicStopper = void (*)(void* context);

struct Show {
    Renderer renderer;
    // Seconds of show elapsed; advanced only by renderFrame, by the clock.
    float showTime = 0.0f;
    FrameClock clock;
    // Set by the first stopMusicOnce.
    bool musicStopped = false;
    // What stopMusicOnce calls; null while no music plays.
    MusicStopper musicStopper = nullptr;
    void* musicStopperContext = nullptr;
    RandomGenerator random;
    Sprites sprites;

    // The Renderer's context and content, then the sprites' thirty draws:
    // nothing draws from the random generator before them, so the sprites are
    // laid out the same on every run. False as the Renderer's init.
    bool init(platform::Window* window);

    // One frame of the show: advance the show time, draw, pause 1 ms so that
    // the main thread gives up the processor once a frame, present.
    void renderFrame();
    // The same without the pause, for frames nobody watches as they come (the
    // capture), where it would only add to the wait.
    void renderFrameWithoutPause();
    // The first steps of renderFrame: the show time moves on by the clock's
    // time since the previous frame, and the clock restarts.
    void advanceShowTime();
    // The drawing of one frame at show time t, without advancing the clock or
    // presenting; also how a single frame is rendered for a snapshot.
    void drawFrame(float t);

    // Stops the music the first time it is called; later calls do nothing.
    // True when this call was the one that stopped it.
    bool stopMusicOnce();

private:
    void drawSchedule(float t);
    void drawStreaks();
    void renderFrame(bool pause);
};

}  // namespace visuals
