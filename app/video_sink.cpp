// The capture as a video file: ffmpeg reading raw frames on its standard input
// and raw PCM on descriptor 3, writing one file whose container and codecs
// follow the extension.
#include <algorithm>
#include <chrono>

#include "app/capture_sink.h"
#include "music/output_sizes.h"
#include "platform/child_process.h"
#include "platform/frame_readback.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

std::vector<std::string> encoderArguments(bool webm, const std::string& path, const CaptureFormat& format) {
    const std::string rate = std::to_string(format.framesPerSecond);
    std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y",
                                  // Raw input needs no probing, and probing the
                                  // sound would wait for more of it than comes
                                  // with the first frame: ffmpeg would stop
                                  // reading the picture, and we would wait on it.
                                  "-nofind_stream_info",
                                  // The frames come as the renderer holds them:
                                  // blue-green-red-unused rows, bottom up.
                                  "-f", "rawvideo", "-pix_fmt", "bgr0",
                                  "-s", std::to_string(format.width) + "x" + std::to_string(format.height),
                                  "-framerate", rate,
                                  "-thread_queue_size", "64", "-i", "pipe:0"};
    if (format.sound) {
        a.insert(a.end(), {"-f", "s16le", "-ar", std::to_string(music::defaultMixRate), "-ac", "2",
                           "-thread_queue_size", "256", "-i", "pipe:3"});
    }
    // Turning the picture upright is a change of row order, no copy.
    // Without the probing the output would not learn the input's rate.
    a.insert(a.end(), {"-vf", "vflip", "-pix_fmt", "yuv420p", "-r", rate});
    if (!webm) {
        // The streaks are new noise in every frame, which makes x264's
        // searches dear and their gain small. Against the frames without loss,
        // ultrafast at 21 matches superfast at 21 in SSIM and beats it in PSNR
        // for two thirds of ffmpeg's processor time, which on two cores goes
        // to the show's rasteriser instead; the file is two thirds larger.
        a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "21", "-movflags",
                           "+faststart"});
        if (format.sound) a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k"});
    } else {
        a.insert(a.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                           "-row-mt", "1", "-crf", "32", "-b:v", "0"});
        if (format.sound) a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k"});
    }
    a.push_back(path);
    return a;
}

// Each frame is handed on while the next one is drawn, and read only after
// that: a software rasteriser that reads into a pixel buffer object on the
// processor waits for the frame, so the time to hand one frame over is the
// time its threads have for the next.
class VideoSink : public CaptureSink {
public:
    VideoSink(const std::string& path, const CaptureFormat& format, bool webm)
        : path(path), format(format), webm(webm) {}

    ~VideoSink() override { abandon(); }

    bool open(std::string& error) override {
        std::string why;
        // ffmpeg writes the file itself, under the temporary name (a FIFO's
        // reader would see the end of its input if we opened and closed it).
        if (!platform::openOutputFile(path, output, why, false)) return fail(error, "cannot write: " + why);
        const platform::ChildStart started =
            platform::startChildProcess(encoderArguments(webm, output.writtenPath, format), format.sound ? 1 : 0,
                                        encoder, why);
        if (started == platform::ChildStart::notFound) {
            return fail(error, "ffmpeg is needed to write video and was not found on the search path "
                               "(Debian package ffmpeg); a .wav file or a directory of PNG frames needs none");
        }
        if (started != platform::ChildStart::started) return fail(error, "cannot start ffmpeg: " + why);
        return true;
    }

    bool takeFrame(int64_t, std::string& error) override {
        // Made with the first frame, once the GL context it reads from exists.
        if (readback == nullptr) {
            readback = platform::createFrameReadback(format.width, format.height, readbackDepth);
            if (readback == nullptr) return fail(error, "not enough memory for the frames");
        }
        // A software rasteriser works on the frame just flushed while the one
        // before goes to ffmpeg.
        if (platform::framesQueued(readback) == readbackDepth && !handOldestFrame()) return encoderFailed(error);
        const Clock::time_point t = Clock::now();
        platform::queueFrameRead(readback);
        readingSeconds += secondsSince(t);
        return true;
    }

    bool takeSound(const int16_t* pcm, size_t frames, std::string&) override {
        sound.insert(sound.end(), pcm, pcm + frames * 2);
        return true;
    }

    bool finish(std::string& error) override {
        while (readback != nullptr && platform::framesQueued(readback) > 0 && !encoderGone) handOldestFrame();
        platform::destroyFrameReadback(readback);
        readback = nullptr;
        if (encoderGone) return encoderFailed(error);
        const int status = platform::finishChildProcess(encoder);
        if (status != 0) return encoderFailed(error);
        platform::releaseChildProcess(encoder);
        encoder = nullptr;
        std::string why;
        if (!platform::commitOutputFile(output, why)) return fail(error, "cannot write: " + why);
        return true;
    }

    void abandon() override {
        platform::destroyFrameReadback(readback);
        readback = nullptr;
        // ffmpeg is stopped at once, and done with the file before it goes.
        platform::releaseChildProcess(encoder);
        encoder = nullptr;
        platform::abandonOutputFile(output);
    }

    const char* handingName() const override { return "handing to ffmpeg"; }

private:
    // One frame held: it goes to ffmpeg while the next one is drawn.
    static constexpr int32_t readbackDepth = 1;

    bool fail(std::string& error, const std::string& why) const {
        error = path + ": " + why;
        return false;
    }
    // In ffmpeg's own words where it gave any: its last line says why.
    bool encoderFailed(std::string& error) const {
        const std::string reason = platform::childMessage(encoder);
        return fail(error, "ffmpeg stopped" + (reason.empty() ? std::string(" with an error") : ": " + reason) +
                               "; nothing was written");
    }

    // The sound up to the next frame's moment (as far as it is heard yet),
    // then the oldest frame's picture. Sound first: ffmpeg opens its inputs
    // one after the other and reads from each before it reads on, so the
    // sound must not wait behind a picture that fills the pipe. False once
    // ffmpeg stopped reading, or the program was asked to end (the capture
    // tells the two apart).
    bool handOldestFrame() {
        Clock::time_point t = Clock::now();
        if (format.sound) {
            const int64_t due = (framesHanded + 1) * music::defaultMixRate / format.framesPerSecond;
            const size_t until = std::min(size_t(due), soundFramesHanded + sound.size() / 2);
            if (until > soundFramesHanded) {
                const size_t count = until - soundFramesHanded;
                encoderGone = platform::writeToChild(encoder, 1, sound.data(), count * 4) !=
                              platform::ChildWrite::written;
                sound.erase(sound.begin(), sound.begin() + std::ptrdiff_t(count * 2));
                soundFramesHanded = until;
            }
        }
        handingSeconds += secondsSince(t);
        t = Clock::now();
        const uint8_t* pixels = platform::oldestFrame(readback);
        readingSeconds += secondsSince(t);
        t = Clock::now();
        encoderGone = encoderGone || pixels == nullptr ||
                      platform::writeToChild(encoder, 0, pixels, size_t(format.width) * size_t(format.height) * 4) !=
                          platform::ChildWrite::written;
        platform::releaseOldestFrame(readback);
        ++framesHanded;
        handingSeconds += secondsSince(t);
        return !encoderGone;
    }

    std::string path;
    CaptureFormat format;
    bool webm;
    platform::OutputFile output;
    platform::ChildProcess* encoder = nullptr;
    platform::FrameReadback* readback = nullptr;
    int64_t framesHanded = 0;
    // The sound not yet handed over, from soundFramesHanded on.
    std::vector<int16_t> sound;
    size_t soundFramesHanded = 0;
    bool encoderGone = false;
};

}  // namespace

std::unique_ptr<CaptureSink> makeVideoSink(const std::string& path, const CaptureFormat& format, bool webm) {
    return std::make_unique<VideoSink>(path, format, webm);
}

}  // namespace app
