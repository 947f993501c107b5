// The capture as a directory: every frame a numbered PNG file, the sound one
// WAV file beside them, all moved in at the end.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/capture_sink.h"
#include "app/frame_pixels.h"
#include "platform/png_file.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

class PngDirectorySink : public CaptureSink {
public:
    PngDirectorySink(const std::string& path, const CaptureFormat& format) : path(path), format(format) {}

    ~PngDirectorySink() override { abandon(); }

    bool open(std::string& error) override {
        std::string why;
        if (!platform::openOutputDirectory(path, directory, why)) return fail(error, "cannot write: " + why);
        if (format.sound) {
            const std::string wavPath = (std::filesystem::path(directory.writtenPath) / "sound.wav").string();
            if (!platform::openOutputFile(wavPath, wav, why)) return fail(error, "cannot write: " + why);
        }
        return true;
    }

    bool takeFrame(int64_t frame, std::string& error) override {
        Clock::time_point t = Clock::now();
        const std::vector<uint8_t> rgb = readFrameRgb(format.width, format.height);
        readingSeconds += secondsSince(t);
        t = Clock::now();
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(frame));
        const std::string file = (std::filesystem::path(directory.writtenPath) / name).string();
        const bool written = platform::writePngFile(file.c_str(), format.width, format.height, rgb.data());
        handingSeconds += secondsSince(t);
        if (!written) return fail(error, "cannot write a PNG frame");
        return true;
    }

    bool takeSound(const int16_t* pcm, size_t frames, std::string&) override {
        sound.insert(sound.end(), pcm, pcm + frames * 2);
        return true;
    }

    bool finish(std::string& error) override {
        std::string why;
        if (format.sound && !commitWavFile(wav, sound, why)) {
            error = wav.path + ": cannot write: " + why;
            return false;
        }
        if (!platform::commitOutputDirectory(directory, why)) return fail(error, "cannot write: " + why);
        return true;
    }

    void abandon() override {
        platform::abandonOutputFile(wav);
        platform::abandonOutputDirectory(directory);
    }

private:
    bool fail(std::string& error, const std::string& why) const {
        error = path + ": " + why;
        return false;
    }

    std::string path;
    CaptureFormat format;
    platform::OutputDirectory directory;
    platform::OutputFile wav;  // inside the directory's temporary one
    std::vector<int16_t> sound;
};

}  // namespace

std::unique_ptr<CaptureSink> makePngDirectorySink(const std::string& path, const CaptureFormat& format) {
    return std::make_unique<PngDirectorySink>(path, format);
}

}  // namespace app
