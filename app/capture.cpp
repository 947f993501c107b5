// The capture: every frame drawn as the live show draws it (without its pause), the music
// pulled from a Player of the show's module, and ffmpeg (or PNG and WAV
// files) receiving them.
#include "app/capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "music/module_source.h"
#include "music/player.h"
#include "music/wav_file.h"
#include "music/xm_loader.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/frame_readback.h"
#include "platform/output_file.h"
#include "platform/png_file.h"
#include "platform/terminal.h"
#include "platform/window.h"
#include "visuals/random.h"
#include "visuals/timeline.h"

namespace app {
namespace {

// 2^16 counts a frame: the clock's quotient of counts and frequency then gives
// exactly the double nearest to 1 / frames per second, frame after frame.
constexpr int64_t countsPerFrame = int64_t(1) << 16;
int64_t steppedCounter(void* steps) { return static_cast<FrameSteps*>(steps)->frame * countsPerFrame; }

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

enum class OutputKind { mp4, webm, wav, directory, unknown };

OutputKind outputKindOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (path.back() == '/' || fs::is_directory(path, ignored)) return OutputKind::directory;
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".mp4") return OutputKind::mp4;
    if (extension == ".webm") return OutputKind::webm;
    if (extension == ".wav") return OutputKind::wav;
    if (extension.empty()) return OutputKind::directory;
    return OutputKind::unknown;
}

bool isVideo(OutputKind kind) { return kind == OutputKind::mp4 || kind == OutputKind::webm; }

// The show's music as the viewer hears it, frame by frame of the picture: the
// show's module through a Player of its own, pulled up to each frame's moment.
// From the moment the schedule stops the music, the sound is silence, as it is
// for the viewer.
class SoundTrack {
public:
    std::vector<int16_t> pcm;  // interleaved left, right, from show time 0

    bool start() {
        song.reset(music::loadSong(music::embeddedModuleCallbacks, "0"));
        if (!song) return false;
        player = std::make_unique<music::Player>(*song);
        return true;
    }

    // Everything up to `targetFrame` (at the mix rate) has been heard; once
    // the show has stopped the music, as silence.
    void playTo(int64_t targetFrame, bool musicStopped) {
        const size_t from = pcm.size();
        if (int64_t(from / 2) >= targetFrame) return;
        pcm.resize(size_t(targetFrame) * 2, 0);
        if (!musicStopped) {
            player->render(pcm.data() + from, int32_t(targetFrame - int64_t(from / 2)));
        }
    }

private:
    struct SongDeleter {
        void operator()(music::Song* s) const { music::freeSong(s); }
    };
    std::unique_ptr<music::Song, SongDeleter> song;
    std::unique_ptr<music::Player> player;
};

// ffmpeg reading raw frames on its standard input and raw PCM on descriptor 3,
// writing one file whose container and codecs follow the extension.
std::vector<std::string> encoderArguments(OutputKind kind, const std::string& path, int32_t width,
                                          int32_t height, int32_t framesPerSecond, bool sound) {
    std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y",
                                  // Raw input needs no probing, and probing the
                                  // sound would wait for more of it than comes
                                  // with the first frame: ffmpeg would stop
                                  // reading the picture, and we would wait on it.
                                  "-nofind_stream_info",
                                  // The frames come as the renderer holds them:
                                  // blue-green-red-unused rows, bottom up.
                                  "-f", "rawvideo", "-pix_fmt", "bgr0",
                                  "-s", std::to_string(width) + "x" + std::to_string(height),
                                  "-framerate", std::to_string(framesPerSecond),
                                  "-thread_queue_size", "64", "-i", "pipe:0"};
    if (sound) {
        a.insert(a.end(), {"-f", "s16le", "-ar", std::to_string(music::defaultMixRate), "-ac", "2",
                           "-thread_queue_size", "256", "-i", "pipe:3"});
    }
    // Turning the picture upright is a change of row order, no copy.
    // Without the probing the output would not learn the input's rate.
    a.insert(a.end(), {"-vf", "vflip", "-pix_fmt", "yuv420p", "-r", std::to_string(framesPerSecond)});
    if (kind == OutputKind::mp4) {
        // The streaks are new noise in every frame, which makes x264's
        // searches dear and their gain small. Against the frames without loss,
        // ultrafast at 21 matches superfast at 21 in SSIM and beats it in PSNR
        // for two thirds of ffmpeg's processor time, which on two cores goes
        // to the show's rasteriser instead; the file is two thirds larger.
        a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "21", "-movflags",
                           "+faststart"});
        if (sound) a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k"});
    } else {
        a.insert(a.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                           "-row-mt", "1", "-crf", "32", "-b:v", "0"});
        if (sound) a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k"});
    }
    a.push_back(path);
    return a;
}

// Where the wall-clock time goes, for the summary.
struct Timings {
    double drawing = 0;   // the frame's drawing and swap
    double reading = 0;   // waiting for read-backs (or reading for PNGs)
    double handing = 0;   // writing to ffmpeg, or PNG files
    double music = 0;     // the device's cursor and the feeder's fills waited for
    double finishing = 0; // ffmpeg's last frames, or the WAV file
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

// Writes the whole of `bytes` to the output's stream and puts it in place.
bool writeOutputFile(platform::OutputFile& output, const std::vector<uint8_t>& bytes, std::string& why) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), output.stream) != bytes.size()) {
        why = std::strerror(errno);
        return false;
    }
    return platform::commitOutputFile(output, why);
}

int fail(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "morrowfade: %s: %s\n", path.c_str(), why.c_str());
    return 1;
}

}  // namespace

void FrameSteps::drive(visuals::Show& show, int32_t framesPerSecond) {
    show.renderer.clock.useCounter(steppedCounter, this, countsPerFrame * framesPerSecond);
    frame = 0;
    show.renderer.clock.restart();
    show.showTime = 0.0f;
}

void FrameSteps::skipTo(visuals::Show& show, int64_t target) {
    for (int64_t k = 0; k <= target; ++k) {
        frame = k;
        show.advanceShowTime();
        if (k < target) {
            for (int r = 0; r < visuals::randomsPerFrame; ++r) show.random.nextRandom();
        }
    }
}

int runCapture(Session& session, const CommandLine& options) {
    const std::string& path = options.capturePath;
    const OutputKind kind = outputKindOf(path);
    if (kind == OutputKind::unknown) {
        return fail(path, "unknown kind of output: name a .mp4, .webm or .wav file, or a directory");
    }
    const bool sound = options.soundEnabled.value_or(true);
    if (kind == OutputKind::wav && !sound) return fail(path, "--no-sound leaves nothing to write to a .wav file");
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
    const int32_t width = options.outputWidth ? options.outputWidth : modeWidths[*settings.modeIndex];
    const int32_t height = options.outputHeight ? options.outputHeight : modeHeights[*settings.modeIndex];

    // Nothing of the user's is replaced before the capture is complete: a file
    // is written beside its target and renamed over it at the end, a directory's
    // files go to a fresh directory beside it and are moved in at the end. A
    // failure removes only those.
    platform::OutputFile output;
    const platform::OutputFileGuard abandonUnlessCommitted(output);
    platform::OutputDirectory frameDirectory;
    const platform::OutputDirectoryGuard abandonDirectoryUnlessCommitted(frameDirectory);
    std::string why;
    std::string framesPath;
    if (kind == OutputKind::directory) {
        if (!platform::openOutputDirectory(path, frameDirectory, why)) return fail(path, "cannot write: " + why);
        framesPath = frameDirectory.writtenPath;
        if (sound) {
            const std::string wavPath = (std::filesystem::path(framesPath) / "sound.wav").string();
            if (!platform::openOutputFile(wavPath, output, why)) return fail(path, "cannot write: " + why);
        }
    } else if (!platform::openOutputFile(path, output, why)) {
        return fail(path, "cannot write: " + why);
    }
    // ffmpeg writes the file itself, under the temporary name.
    if (isVideo(kind) && output.stream != nullptr) {
        std::fclose(output.stream);
        output.stream = nullptr;
    }

    // Before any frame is drawn, so that a missing ffmpeg costs nothing.
    platform::ChildProcess* encoder = nullptr;
    if (isVideo(kind)) {
        const platform::ChildStart started = platform::startChildProcess(
            encoderArguments(kind, output.writtenPath, width, height, framesPerSecond, sound), sound ? 1 : 0, encoder, why);
        if (started == platform::ChildStart::notFound) {
            return fail(path, "ffmpeg is needed to write video and was not found on the search path "
                              "(Debian package ffmpeg); a .wav file or a directory of PNG frames needs none");
        }
        if (started != platform::ChildStart::started) return fail(path, "cannot start ffmpeg: " + why);
    }
    // Whatever happens from here, ffmpeg is not left waiting for input.
    struct EncoderGuard {
        platform::ChildProcess*& child;
        ~EncoderGuard() {
            if (child) platform::finishChildProcess(child);
        }
    } encoderGuard{encoder};

    // The sound alone needs no picture: frames without a GL context draw
    // nothing but still carry the show time, so the schedule stops the music
    // in the same frame as in the video.
    visuals::Show silentShow;
    visuals::Show* captured = &silentShow;
    if (kind == OutputKind::wav) {
        settings.applyTo(session.settings);
        silentShow.renderer.setSize(width, height);
    } else if (!startOffscreenShow(session, settings)) {
        return 1;
    } else {
        captured = session.show;
    }
    platform::FrameReadback* readback = nullptr;
    // One frame held: it goes to ffmpeg while the next one is drawn, and the
    // next is read only after that, when the rasteriser has had the time to
    // finish it.
    constexpr int32_t readbackDepth = 1;
    if (isVideo(kind)) {
        readback = platform::createFrameReadback(width, height, readbackDepth);
        if (readback == nullptr) return fail(path, "not enough memory for the frames");
    }

    SoundTrack soundTrack;
    if (sound && !soundTrack.start()) {
        platform::destroyFrameReadback(readback);
        if (kind != OutputKind::wav) endOffscreenShow(session);
        return fail(path, "the music did not start");
    }

    Timings timings;
    Progress progress(showSeconds);
    const Clock::time_point begin = Clock::now();
    int64_t framesHanded = 0;
    size_t audioFramesHanded = 0;
    bool encoderGone = false;
    // The sound up to frame m + 1's moment (as far as it is heard yet), then
    // frame m's picture. Sound first: ffmpeg opens its inputs one after the
    // other and reads from each before it reads on, so the sound must not
    // wait behind a picture that fills the pipe.
    const auto handOldestFrame = [&] {
        Clock::time_point t = Clock::now();
        if (sound) {
            const size_t until = std::min(size_t(audioFramesAt(framesHanded + 1)), soundTrack.pcm.size() / 2);
            if (until > audioFramesHanded) {
                encoderGone = !platform::writeToChild(encoder, 1, soundTrack.pcm.data() + audioFramesHanded * 2,
                                                      (until - audioFramesHanded) * 4);
                audioFramesHanded = until;
            }
        }
        timings.handing += secondsSince(t);
        t = Clock::now();
        const uint8_t* pixels = platform::oldestFrame(readback);
        timings.reading += secondsSince(t);
        t = Clock::now();
        encoderGone = encoderGone || pixels == nullptr ||
                      !platform::writeToChild(encoder, 0, pixels, size_t(width) * size_t(height) * 4);
        platform::releaseOldestFrame(readback);
        ++framesHanded;
        timings.handing += secondsSince(t);
    };

    bool interrupted = false;
    bool pngFailed = false;
    FrameSteps steps;
    steps.drive(*captured, framesPerSecond);
    for (int64_t n = 0; n < frames && !encoderGone && !interrupted && !pngFailed; ++n) {
        // Ctrl+C and the like reach the offscreen window as its close request.
        platform::WindowMessage message;
        while (kind != OutputKind::wav && platform::peekMessage(message)) {
            if (message.kind == platform::MessageKind::close) interrupted = true;
        }
        Clock::time_point t = Clock::now();
        // The device has played up to this frame's moment when the frame shows.
        if (sound) soundTrack.playTo(audioFramesAt(n), captured->musicStopped);
        timings.music += secondsSince(t);

        t = Clock::now();
        steps.frame = n;
        captured->renderFrameWithoutPause();
        timings.drawing += secondsSince(t);

        if (isVideo(kind)) {
            // A software rasteriser works on the frame just flushed while the
            // one before goes to ffmpeg.
            if (platform::framesQueued(readback) == readbackDepth) handOldestFrame();
            t = Clock::now();
            platform::queueFrameRead(readback);
            timings.reading += secondsSince(t);
        } else if (kind == OutputKind::directory) {
            t = Clock::now();
            const std::vector<uint8_t> rgb = readFrameRgb(session);
            timings.reading += secondsSince(t);
            t = Clock::now();
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(n));
            const std::string file = (std::filesystem::path(framesPath) / name).string();
            pngFailed = !platform::writePngFile(file.c_str(), width, height, rgb.data());
            timings.handing += secondsSince(t);
        }
        progress.update(double(n + 1) / framesPerSecond, secondsSince(begin));
    }
    progress.end();

    if (!interrupted && !pngFailed && sound) {
        soundTrack.playTo(audioFramesAt(frames), captured->musicStopped);
    }
    while (readback != nullptr && platform::framesQueued(readback) > 0 && !encoderGone && !interrupted) {
        handOldestFrame();
    }
    platform::destroyFrameReadback(readback);
    if (kind != OutputKind::wav) endOffscreenShow(session);

    const Clock::time_point finishing = Clock::now();
    int encoderStatus = 0;
    if (encoder != nullptr) {
        encoderStatus = platform::finishChildProcess(encoder);
        encoder = nullptr;
    }
    if (interrupted) return fail(path, "capture interrupted; the partial output is removed");
    if (pngFailed) return fail(path, "cannot write a PNG frame");
    if (encoderGone || encoderStatus != 0) {
        return fail(path, "ffmpeg stopped with an error (its message is above); the partial output is removed");
    }
    if (sound && !isVideo(kind) &&
        !writeOutputFile(output, music::wavFile(soundTrack.pcm, music::defaultMixRate), why)) {
        return fail(output.path, "cannot write: " + why);
    }
    if (isVideo(kind) && !platform::commitOutputFile(output, why)) return fail(path, "cannot write: " + why);
    if (kind == OutputKind::directory && !platform::commitOutputDirectory(frameDirectory, why)) {
        return fail(path, "cannot write: " + why);
    }
    timings.finishing = secondsSince(finishing);

    const double wall = secondsSince(begin);
    const double shown = double(frames) / framesPerSecond;
    const auto share = [wall](double part) { return int(std::lround(100.0 * part / std::max(wall, 1e-9))); };
    std::fprintf(stderr,
                 "morrowfade: %s: %.1f s of show, %lld frames of %dx%d at %d fps, in %.1f s: %.1f fps, "
                 "%.2fx real time; drawing %d%%, read-back %d%%, %s %d%%, music %d%%, finishing %d%%\n",
                 path.c_str(), shown, static_cast<long long>(frames), width, height, framesPerSecond, wall,
                 double(frames) / std::max(wall, 1e-9), shown / std::max(wall, 1e-9), share(timings.drawing),
                 share(timings.reading), isVideo(kind) ? "handing to ffmpeg" : "PNG files", share(timings.handing),
                 share(timings.music), share(timings.finishing));
    return 0;
}

}  // namespace app
