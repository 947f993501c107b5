// The capture: every frame drawn as the live show draws it (without its
// pause), the music pulled from a Player of the show's module, both handed to
// the sink that the output's name chooses.
#include "app/capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/capture_sink.h"
#include "app/frame_steps.h"
#include "app/offscreen_show.h"
#include "audio/embedded_module.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/window.h"
#include "visuals/timeline.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The show's music as the viewer hears it, frame by frame of the picture: the
// show's module through a Player of its own, pulled up to each frame's moment.
// From the moment the schedule stops the music, the sound is silence, as it is
// for the viewer.
class SoundTrack {
public:
    bool start() {
        song = music::loadSong(music::embeddedModuleCallbacks, "0");
        if (!song) return false;
        player = std::make_unique<music::Player>(*song);
        return true;
    }

    // The sound from where the last call ended up to `targetFrame` (at the
    // mix rate), in `pcm`; once the show has stopped the music, as silence.
    // Empty when the track is there already.
    void playTo(int64_t targetFrame, bool musicStopped, std::vector<int16_t>& pcm) {
        pcm.clear();
        if (framesPlayed >= targetFrame) return;
        pcm.resize(size_t(targetFrame - framesPlayed) * 2, 0);
        if (!musicStopped) player->render(pcm.data(), int32_t(targetFrame - framesPlayed));
        framesPlayed = targetFrame;
    }

private:
    std::unique_ptr<music::Song> song;
    std::unique_ptr<music::Player> player;
    int64_t framesPlayed = 0;
};

// A bar redrawn in place on a terminal; in a log (a script, a pipe), one line at
// every tenth of the way, so that the capture never looks stuck.
class Progress {
public:
    Progress(double showSeconds) : total(showSeconds), terminal(platform::standardErrorIsTerminal()) {}

    void update(double shownSeconds, double wallSeconds) {
        const double part = std::clamp(shownSeconds / total, 0.0, 1.0);
        char left[32] = "";
        if (part > 0.01 && part < 1.0) {
            const int seconds = int(std::lround(wallSeconds / part - wallSeconds));
            std::snprintf(left, sizeof left, ", %d:%02d left", seconds / 60, seconds % 60);
        }
        if (!terminal) {
            const int tenth = int(part * 10.0 + 1e-9);
            if (tenth <= lastTenth) return;
            lastTenth = tenth;
            std::fprintf(stderr, "capturing: %3d%%, %.1f s of %.1f s%s\n", tenth * 10, shownSeconds, total, left);
            std::fflush(stderr);
            return;
        }
        if (wallSeconds - lastDrawn < 0.25) return;
        lastDrawn = wallSeconds;
        constexpr int width = 30;
        const int filled = int(part * width);
        std::fprintf(stderr, "\rcapturing [%s%s] %5.1f s of %.1f s%s   ",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), shownSeconds, total, left);
        std::fflush(stderr);
    }

    void end() {
        if (terminal && lastDrawn >= 0) std::fputc('\n', stderr);
    }

private:
    double total;
    bool terminal;
    double lastDrawn = -1;
    int lastTenth = 0;
};

void report(const std::string& line) { std::fprintf(stderr, "morrowfade: %s\n", line.c_str()); }

}  // namespace

int runCapture(Session& session, const CommandLine& options) {
    const std::string& path = options.capturePath;
    const bool sound = options.soundEnabled.value_or(true);
    const int32_t framesPerSecond = options.framesPerSecond.value_or(defaultCaptureFramesPerSecond);
    // The programme ends where the schedule asks to quit.
    const float programmeSeconds = visuals::schedule[visuals::scheduleRowCount - 1].fromSeconds;
    const double showSeconds = std::min(double(options.captureSeconds.value_or(programmeSeconds)),
                                        double(programmeSeconds));
    const int64_t frames = std::max<int64_t>(1, int64_t(std::ceil(showSeconds * framesPerSecond - 1e-9)));
    const auto audioFramesAt = [framesPerSecond](int64_t frame) {
        return frame * music::defaultMixRate / framesPerSecond;
    };

    // Unless asked otherwise a capture is 1024 x 768, sound on.
    CommandLine settings = options;
    if (!settings.modeIndex) settings.modeIndex = 2;
    settings.soundEnabled = sound;
    // The frames are the mode's size, or --size's with the show letterboxed.
    CaptureFormat format;
    format.width = options.outputWidth ? options.outputWidth : modeWidths[*settings.modeIndex];
    format.height = options.outputHeight ? options.outputHeight : modeHeights[*settings.modeIndex];
    format.framesPerSecond = framesPerSecond;
    format.sound = sound;

    // From here on an end request takes the unfinished output away first.
    platform::catchEndRequests();
    std::string error;
    std::unique_ptr<CaptureSink> sink = makeCaptureSink(path, format, error);
    if (!sink || !sink->open(error)) {
        if (platform::endRequest() != 0) return reportInterrupted(path);
        report(error);
        return 1;
    }

    // The sound alone needs no picture: frames without a GL context draw
    // nothing but still carry the show time, so the schedule stops the music
    // in the same frame as in the video.
    const bool pictures = sink->wantsPictures();
    visuals::Show silentShow;
    visuals::Show* captured = &silentShow;
    if (!pictures) {
        settings.applyTo(session.settings);
        silentShow.renderer.surface.setSize(format.width, format.height);
    } else if (!startOffscreenShow(session, settings)) {
        sink->abandon();
        return platform::endRequest() != 0 ? reportInterrupted(path) : 1;
    } else {
        captured = session.show;
    }
    // What the sink needs of the GL context goes before the context does.
    const auto endShow = [&] {
        if (pictures) endOffscreenShow(session);
    };

    SoundTrack soundTrack;
    if (sound && !soundTrack.start()) {
        sink->abandon();
        endShow();
        report(path + ": the music did not start");
        return 1;
    }

    double drawingSeconds = 0, musicSeconds = 0;
    Progress progress(showSeconds);
    const Clock::time_point begin = Clock::now();
    std::vector<int16_t> pcm;
    bool interrupted = false;
    bool failed = false;
    FrameSteps steps;
    steps.drive(*captured, framesPerSecond);
    for (int64_t n = 0; n < frames && !interrupted && !failed; ++n) {
        // The offscreen window's messages are not wanted, but they are taken
        // away as they come.
        platform::WindowMessage message;
        while (pictures && platform::peekMessage(message)) {
        }
        interrupted = platform::endRequest() != 0;
        if (interrupted) break;
        Clock::time_point t = Clock::now();
        // The device has played up to this frame's moment when the frame shows.
        if (sound) {
            soundTrack.playTo(audioFramesAt(n), captured->musicStopped, pcm);
            failed = !sink->takeSound(pcm.data(), pcm.size() / 2, error);
        }
        musicSeconds += secondsSince(t);

        t = Clock::now();
        steps.frame = n;
        captured->renderFrameWithoutPause();
        drawingSeconds += secondsSince(t);

        failed = failed || !sink->takeFrame(n, error);
        progress.update(double(n + 1) / framesPerSecond, secondsSince(begin));
    }
    progress.end();

    if (!interrupted && !failed && sound) {
        soundTrack.playTo(audioFramesAt(frames), captured->musicStopped, pcm);
        failed = !sink->takeSound(pcm.data(), pcm.size() / 2, error);
    }
    // A write that failed because the request came while it waited is the
    // request's doing.
    interrupted = interrupted || platform::endRequest() != 0;
    if (interrupted || failed) {
        sink->abandon();
        endShow();
        if (interrupted) return reportInterrupted(path);
        report(error);
        return 1;
    }
    const Clock::time_point finishing = Clock::now();
    const bool finished = platform::endRequest() == 0 && sink->finish(error);
    endShow();
    if (!finished) {
        sink->abandon();
        if (platform::endRequest() != 0) return reportInterrupted(path);
        report(error);
        return 1;
    }
    const double finishingSeconds = secondsSince(finishing);

    const double wall = secondsSince(begin);
    const double shown = double(frames) / framesPerSecond;
    const auto share = [wall](double part) { return int(std::lround(100.0 * part / std::max(wall, 1e-9))); };
    std::fprintf(stderr,
                 "morrowfade: %s: %.1f s of show, %lld frames of %dx%d at %d fps, in %.1f s: %.1f fps, "
                 "%.2fx real time; drawing %d%%, read-back %d%%, %s %d%%, music %d%%, finishing %d%%\n",
                 path.c_str(), shown, static_cast<long long>(frames), format.width, format.height, framesPerSecond,
                 wall, double(frames) / std::max(wall, 1e-9), shown / std::max(wall, 1e-9), share(drawingSeconds),
                 share(sink->readingSeconds), sink->handingName(), share(sink->handingSeconds), share(musicSeconds),
                 share(finishingSeconds));
    return 0;
}

}  // namespace app
