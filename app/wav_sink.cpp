// The capture of the sound alone: one WAV file, written at the end.
#include "app/capture_sink.h"

namespace app {
namespace {

// Keeps every sound frame in memory and writes the whole WAV file only in finish, so nothing is
// written to the output before then. It declines pictures, and any frame offered anyway is
// accepted and dropped.
class WavSink : public CaptureSink {
public:
    explicit WavSink(const std::string& path) : path(path) {}

    // The destructor always calls abandon, including after a finish that succeeded.
    ~WavSink() override { abandon(); }

    bool open(std::string& error) override {
        std::string why;
        if (platform::openOutputFile(path, output, why)) return true;
        error = path + ": cannot write: " + why;
        return false;
    }

    bool wantsPictures() const override { return false; }

    bool takeFrame(int64_t, std::string&) override { return true; }

    bool takeSound(const int16_t* pcm, size_t frames, std::string&) override {
        // frames counts stereo frames, so frames * 2 interleaved samples are appended. For
        // example, 735 frames add 1470 values.
        sound.insert(sound.end(), pcm, pcm + frames * 2);
        return true;
    }

    bool finish(std::string& error) override {
        std::string why;
        if (commitWavFile(output, sound, why)) return true;
        error = output.path + ": cannot write: " + why;
        return false;
    }

    void abandon() override { platform::abandonOutputFile(output); }

    const char* handingName() const override { return "writing"; }

private:
    std::string path;
    platform::OutputFile output;
    std::vector<int16_t> sound;
};

}  // namespace

std::unique_ptr<CaptureSink> makeWavSink(const std::string& path, const CaptureFormat&) {
    return std::make_unique<WavSink>(path);
}

}  // namespace app
