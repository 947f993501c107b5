// Where the capture's frames and sound go: a video file through ffmpeg, a
// directory of PNG frames with the sound as WAV, or the sound alone as WAV,
// each behind one small interface that the capture's loop feeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace app {

// What the capture makes: its frames' size and rate, and whether it has sound
// (interleaved stereo 16-bit PCM at the mix rate).
struct CaptureFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t framesPerSecond = 0;
    bool sound = true;
};

// One output in the making. Nothing of the user's is replaced before finish
// succeeds; a sink destroyed without it leaves nothing behind. Each failure
// fills `error` with the rest of the line after "morrowfade: ": the path and
// why.
class CaptureSink {
public:
    virtual ~CaptureSink() = default;

    // Prepares the output beside its target and starts whatever writes it,
    // before any frame is drawn, so that a missing ffmpeg costs nothing.
    virtual bool open(std::string& error) = 0;
    // False for the sound alone: its frames are stepped through for the show
    // time and the music stop, with no GL context and nothing drawn.
    virtual bool wantsPictures() const { return true; }
    // Frame `frame` is drawn in the back buffer of the current GL context.
    virtual bool takeFrame(int64_t frame, std::string& error) = 0;
    // The next `frames` frames of sound, following on from the last.
    virtual bool takeSound(const int16_t* pcm, size_t frames, std::string& error) = 0;
    // After the last frame and sound, with the GL context still current:
    // everything written and put in the target's place.
    virtual bool finish(std::string& error) = 0;
    // Stops writing and removes what was written; the target is not touched.
    virtual void abandon() = 0;

    // Wall-clock time spent waiting for frames to be read back, and handing
    // them over (with their name in the summary).
    double readingSeconds = 0;
    double handingSeconds = 0;
    virtual const char* handingName() const { return "PNG files"; }
};

// The sink that the path names: a .mp4 or .webm video, a .wav file, or a
// directory (an existing one, a name ending in '/', or a name without
// extension). Null with the reason for any other name, or for a .wav without
// sound.
std::unique_ptr<CaptureSink> makeCaptureSink(const std::string& path, const CaptureFormat& format,
                                             std::string& error);

// The three sinks.
std::unique_ptr<CaptureSink> makeVideoSink(const std::string& path, const CaptureFormat& format, bool webm);
std::unique_ptr<CaptureSink> makePngDirectorySink(const std::string& path, const CaptureFormat& format);
std::unique_ptr<CaptureSink> makeWavSink(const std::string& path, const CaptureFormat& format);

// Writes the sound as a WAV file into `output` and puts it in place; false
// with the system's reason.
bool commitWavFile(platform::OutputFile& output, const std::vector<int16_t>& pcm, std::string& why);

}  // namespace app
