// The capture as a directory: every frame a numbered PNG file, the sound one
// WAV file beside them, all moved in at the end as one set.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "app/capture_sink.h"
#include "app/frame_pixels.h"
#include "platform/png_file.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The files a capture names in its directory: "frame-" and a number of at
// least five digits, ".png"; and "sound.wav". When a capture goes into a
// directory that holds such files, they are an earlier capture's, and the new
// one replaces all of them: a shorter capture must not leave the old frames
// past its end beside its new sound, nor an old sound beside frames captured
// without one. Every other file in the directory is the user's and stays.
bool ofACapture(const std::string& name) {
    if (name == "sound.wav") return true;
    constexpr std::string_view prefix = "frame-", suffix = ".png";
    if (name.size() < prefix.size() + 5 + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    for (size_t k = prefix.size(); k < name.size() - suffix.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
    }
    return true;
}

class PngDirectorySink : public CaptureSink {
public:
    PngDirectorySink(const std::string& path, const CaptureFormat& format) : path(path), format(format) {}

    ~PngDirectorySink() override { abandon(); }

    bool open(std::string& error) override {
        std::string why;
        directory.ofTheSet = ofACapture;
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
        errno = 0;
        const bool written = platform::writePngFile(file.c_str(), format.width, format.height, rgb.data());
        handingSeconds += secondsSince(t);
        if (!written) {
            return fail(error, std::string("cannot write a PNG frame: ") +
                                   (errno != 0 ? std::strerror(errno) : "the picture could not be encoded"));
        }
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
