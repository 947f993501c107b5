// Parsing the command line.
#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

const char* const usageText =
    "Usage: morrowfade [OPTIONS]\n"
    "Plays the show. With any option below the settings dialog is skipped;\n"
    "settings not given are mode 0, windowed, sound on.\n"
    "  --mode N|WxH          display mode: 0 640x480, 1 800x600, 2 1024x768,\n"
    "                        3 1152x864, 4 1280x1024\n"
    "  --windowed            play in a window (the default)\n"
    "  --fullscreen          switch the display to the mode and cover it; a\n"
    "                        display without that mode is covered at its own\n"
    "                        size, the show letterboxed in the middle\n"
    "  --sound, --no-sound   play the music or not\n"
    "  --dialog              ask with the settings dialog all the same; the\n"
    "                        options above then stand only where no dialog can\n"
    "                        be shown\n"
    "  --no-vsync            draw the show's frames without waiting for the\n"
    "                        display's refresh (on Windows the driver decides)\n"
    "  --frame SECONDS -o FILE.png [--fps F]\n"
    "                        render the one frame at that show time, without a\n"
    "                        display, and write it as PNG; with --fps, exactly\n"
    "                        the frame a capture at F frames a second shows then\n"
    "  --capture FILE [--fps F] [--seconds S]\n"
    "                        render the show without a display into FILE: .mp4\n"
    "                        (H.264 and AAC) or .webm (VP9 and Opus) through\n"
    "                        ffmpeg, .wav for the sound alone, or a directory\n"
    "                        for numbered PNG frames and a WAV. F frames a second\n"
    "                        (1..240, default 60); S seconds from the start\n"
    "                        (default the whole show, 94)\n"
    "  --size WxH            with --capture or --frame: frames of that size (even\n"
    "                        numbers, 64 to 7680), the show scaled to fit at the\n"
    "                        mode's shape between black bars, e.g. 1920x1080\n"
    "  --version             the program's version\n"
    "  --help                this text\n";

namespace {

std::optional<int32_t> parseMode(const char* text) {
    for (int32_t i = 0; i < modeCount; ++i) {
        if (std::strcmp(text, modeNames[i]) == 0) return i;
    }
    if (std::strlen(text) == 1 && text[0] >= '0' && text[0] < char('0' + modeCount)) return int32_t(text[0] - '0');
    return std::nullopt;
}

std::optional<float> parseSeconds(const char* text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0.0 || value > 1e6) {
        return std::nullopt;
    }
    return float(value);
}

std::optional<int32_t> parseFramesPerSecond(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > maxCaptureFramesPerSecond) {
        return std::nullopt;
    }
    return int32_t(value);
}

// "WxH" with both sides even (the video encoder's colour subsampling halves
// them) and within bounds.
bool parseSize(const char* text, int32_t& width, int32_t& height) {
    int w = 0, h = 0, consumed = 0;
    if (std::sscanf(text, "%dx%d%n", &w, &h, &consumed) != 2 || text[consumed] != '\0') return false;
    if (w < minOutputSide || h < minOutputSide || w > maxOutputSide || h > maxOutputSide) return false;
    if (w % 2 != 0 || h % 2 != 0) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

void CommandLine::applyTo(StartupSettings& settings) const {
    if (modeIndex) settings.modeIndex = *modeIndex;
    if (fullscreen) settings.fullscreen = *fullscreen;
    if (soundEnabled) settings.soundEnabled = *soundEnabled;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    auto refuse = [&result](std::string why) {
        result.valid = false;
        result.error = std::move(why);
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--help" || option == "-h") {
            result.help = true;
        } else if (option == "--version") {
            result.version = true;
        } else if (option == "--dialog") {
            result.forceDialog = true;
        } else if (option == "--no-vsync") {
            result.noVsync = true;
        } else if (option == "--windowed" || option == "--fullscreen") {
            result.fullscreen = option == "--fullscreen";
        } else if (option == "--sound" || option == "--no-sound") {
            result.soundEnabled = option == "--sound";
        } else if (option == "--mode") {
            if (!value) return refuse("--mode needs a mode: 0..4 or one of 640x480 ... 1280x1024");
            result.modeIndex = parseMode(value);
            if (!result.modeIndex) return refuse("unknown mode \"" + std::string(value) + "\": use 0..4 or 640x480, 800x600, 1024x768, 1152x864, 1280x1024");
            ++i;
        } else if (option == "--frame") {
            const std::optional<float> seconds = value ? parseSeconds(value) : std::nullopt;
            if (!seconds) return refuse("--frame needs a show time in seconds, 0 or more");
            result.frameSnapshot = true;
            result.frameSeconds = *seconds;
            ++i;
        } else if (option == "--capture") {
            if (!value || value[0] == '\0') return refuse("--capture needs a file name: FILE.mp4, FILE.webm, FILE.wav or a directory");
            result.capture = true;
            result.capturePath = value;
            ++i;
        } else if (option == "--fps") {
            result.framesPerSecond = value ? parseFramesPerSecond(value) : std::nullopt;
            if (!result.framesPerSecond) return refuse("--fps needs a whole number of frames a second, 1 to 240");
            ++i;
        } else if (option == "--seconds") {
            const std::optional<float> seconds = value ? parseSeconds(value) : std::nullopt;
            if (!seconds || *seconds <= 0.0f) return refuse("--seconds needs a number of seconds above 0");
            result.captureSeconds = seconds;
            ++i;
        } else if (option == "--size") {
            if (!value || !parseSize(value, result.outputWidth, result.outputHeight)) {
                return refuse("--size needs WIDTHxHEIGHT, even numbers from 64 to 7680, e.g. 1920x1080");
            }
            ++i;
        } else if (option == "-o" || option == "--output") {
            if (!value) return refuse(option + " needs a file name");
            result.outputPath = value;
            ++i;
        } else {
            return refuse("unknown option \"" + option + "\"");
        }
    }
    if (result.frameSnapshot && result.outputPath.empty()) return refuse("--frame needs -o FILE.png");
    if (!result.frameSnapshot && !result.outputPath.empty()) return refuse("-o is only for --frame");
    if (result.frameSnapshot && result.capture) return refuse("--frame and --capture are one or the other");
    if (result.framesPerSecond && !result.capture && !result.frameSnapshot) return refuse("--fps is only for --capture and --frame");
    if (result.captureSeconds && !result.capture) return refuse("--seconds is only for --capture");
    if (result.outputWidth && !result.capture && !result.frameSnapshot) return refuse("--size is only for --capture and --frame");
    return result;
}

}  // namespace app
