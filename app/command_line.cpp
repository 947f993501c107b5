// Parsing the command line.
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "visuals/timeline.h"

namespace app {

// The ranges this text states are the ones the parsers below enforce: --fps 1 to
// maxCaptureFramesPerSecond, --size sides minOutputSide to maxOutputSide, --frame below and
// --seconds at most visuals::showEndSeconds.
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
    "                        render the one frame at that show time (from 0 to\n"
    "                        below 94), without a display, and write it as PNG;\n"
    "                        with --fps, exactly the frame a capture at F frames\n"
    "                        a second shows then\n"
    "  --capture FILE [--fps F] [--seconds S]\n"
    "                        render the show without a display into FILE: .mp4\n"
    "                        (H.264 and AAC) or .webm (VP9 and Opus) through\n"
    "                        ffmpeg, .wav for the sound alone, or a directory\n"
    "                        for numbered PNG frames and a WAV. F frames a second\n"
    "                        (1..240, default 60); S seconds from the start\n"
    "                        (above 0, at most the whole show's 94, the default)\n"
    "  --size WxH            with --capture or --frame: frames of that size (even\n"
    "                        numbers, 64 to 7680), the show scaled to fit at the\n"
    "                        mode's shape between black bars, e.g. 1920x1080\n"
    "  --version             the program's version\n"
    "  --help                this text\n";

namespace {

// Accepts a mode either by its exact name in modeNames or by a single digit below modeCount. "2"
// gives 2, while "02" or "+2" is refused because only a one-character text is read as an index.
std::optional<int32_t> parseMode(const char* text) {
    for (int32_t i = 0; i < modeCount; ++i) {
        if (std::strcmp(text, modeNames[i]) == 0) return i;
    }
    if (std::strlen(text) == 1 && text[0] >= '0' && text[0] < char('0' + modeCount)) return int32_t(text[0] - '0');
    return std::nullopt;
}

// A number of seconds as the text gives it; none for anything but a plain
// number (NaN included). Its range is the caller's to judge, with a reason
// of its own.
std::optional<double> parseSeconds(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // `end` must reach the terminating NUL, so trailing text as in "30s" is refused. Infinity
    // passes here, and the callers' range checks then refuse it: "inf" is at or above the show's
    // end, and "-inf" is below 0.
    if (end == text || *end != '\0' || std::isnan(value)) return std::nullopt;
    return value;
}

// %g drops trailing zeros, so a whole-second end such as 94.0f reads "94" in the messages.
std::string secondsText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(seconds));
    return text;
}

std::optional<int32_t> parseFramesPerSecond(const char* text) {
    char* end = nullptr;
    // strtol signals an out-of-range number only through ERANGE, so errno is cleared first.
    // "99999999999999999999" then fails here instead of being clamped to LONG_MAX and refused only
    // by the range test.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // strtol itself skips leading white space and takes a sign, so " +60" is accepted. Trailing
    // text, as in "60fps", leaves `end` short of the NUL and is refused.
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > maxCaptureFramesPerSecond) {
        return std::nullopt;
    }
    return int32_t(value);
}

const char* const sizeUsage = "--size needs WIDTHxHEIGHT, even numbers from 64 to 7680, e.g. 1920x1080";

// One side of --size: decimal digits alone, taken whole however many there
// are, so that a number too large for any type is refused rather than
// wrapped round into range.
bool parseSide(const std::string& text, int32_t& side, std::string& why) {
    // Only digits pass, so signs, spaces and an empty side ("x1080") all get the general usage
    // message.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        why = sizeUsage;
        return false;
    }
    // Leading zeros are dropped, but at least one digit is kept: "0064" gives "64", and "000"
    // gives "0" because npos is clamped to the last index.
    const size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    const std::string digits = text.substr(first);
    // Five or more significant digits already exceed 7680, so such a value is set just past the
    // bound without calling stoi. This keeps, for example, "12345678901" from overflowing stoi.
    const int32_t value = digits.size() > 4 ? maxOutputSide + 1 : std::stoi(digits);
    if (value < minOutputSide || value > maxOutputSide) {
        why = "--size: " + text + " is outside 64 to 7680";
        return false;
    }
    side = value;
    if (side % 2 != 0) {
        // The video encoder's colour subsampling halves both sides.
        why = "--size: " + text + " is odd; the sides must be even";
        return false;
    }
    return true;
}

// "WxH", both sides within bounds and even.
bool parseSize(const char* text, int32_t& width, int32_t& height, std::string& why) {
    const std::string size = text;
    // Only a lower-case 'x' separates the sides: "1920X1080" gets the usage message. With
    // "64x64x64" the split is at the first 'x', and the height "64x64" fails the digit check.
    const size_t x = size.find('x');
    if (x == std::string::npos) {
        why = sizeUsage;
        return false;
    }
    // The width is checked first; if it fails, the height is not parsed and `why` describes the
    // width.
    return parseSide(size.substr(0, x), width, why) && parseSide(size.substr(x + 1), height, why);
}

}  // namespace

std::string lowerExtension(const std::string& path) {
    // extension() takes the last dot's suffix with the dot: "a.tar.MP4" gives ".mp4". A name
    // ending in '/' has an empty file name, and a bare ".hidden" counts as having no extension, so
    // both give "".
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// Only options actually given overwrite `settings`; every other field keeps whatever value it
// already had.
void CommandLine::applyTo(StartupSettings& settings) const {
    if (modeIndex) settings.modeIndex = *modeIndex;
    if (fullscreen) settings.fullscreen = *fullscreen;
    if (soundEnabled) settings.soundEnabled = *soundEnabled;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    // Every refusal returns at once, so only the first problem on the line is reported.
    auto refuse = [&result](std::string why) {
        result.valid = false;
        result.error = std::move(why);
        return result;
    };
    // An option that takes a value says one thing: given twice, which one is
    // meant cannot be told, and the last would silently win.
    std::set<std::string> valuesGiven;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // The alias is folded in before the duplicate check, so "--output a.png -o b.png" counts
        // as -o given twice.
        if (option == "--output") option = "-o";
        // The next argument is only looked at here; a branch advances `i` past it only when it
        // uses it as its value. The next argument is taken whatever it is, so "--capture --fps"
        // names a file "--fps".
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool takesValue = option == "--mode" || option == "--frame" || option == "--capture" ||
                                option == "--fps" || option == "--seconds" || option == "--size" || option == "-o";
        // Only options taking a value are tracked. Switches such as --sound and --no-sound may
        // repeat, and the last one wins.
        if (takesValue && !valuesGiven.insert(option).second) {
            return refuse(std::string(argv[i]) + " is given twice; give it once");
        }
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
            // Moves past the mode's value so the loop does not read it as an option.
            ++i;
        } else if (option == "--frame") {
            const std::optional<double> seconds = value ? parseSeconds(value) : std::nullopt;
            if (!seconds) return refuse("--frame needs a show time in seconds, e.g. 30");
            if (*seconds < 0.0) return refuse("--frame " + std::string(value) + ": the show time is 0 or more");
            // The upper bound is exclusive: with an end of 94 s, "--frame 94" is refused and
            // "93.99" is accepted.
            if (*seconds >= double(visuals::showEndSeconds)) {
                return refuse("--frame " + std::string(value) + ": the show ends at " +
                              secondsText(visuals::showEndSeconds) + " s; give a time below that");
            }
            result.frameSnapshot = true;
            result.frameSeconds = float(*seconds);
            ++i;
        } else if (option == "--capture") {
            // An empty name is refused here; makeCaptureSink reads the path's last character.
            if (!value || value[0] == '\0') return refuse("--capture needs a file name: FILE.mp4, FILE.webm, FILE.wav or a directory");
            result.capture = true;
            result.capturePath = value;
            ++i;
        } else if (option == "--fps") {
            result.framesPerSecond = value ? parseFramesPerSecond(value) : std::nullopt;
            if (!result.framesPerSecond) return refuse("--fps needs a whole number of frames a second, 1 to 240");
            ++i;
        } else if (option == "--seconds") {
            const std::optional<double> seconds = value ? parseSeconds(value) : std::nullopt;
            if (!seconds) return refuse("--seconds needs a number of seconds, e.g. 10");
            if (*seconds <= 0.0) return refuse("--seconds " + std::string(value) + ": the time must be above 0");
            // Unlike --frame, the full length is allowed: "--seconds 94" captures the whole show.
            if (*seconds > double(visuals::showEndSeconds)) {
                return refuse("--seconds " + std::string(value) + ": the show lasts " +
                              secondsText(visuals::showEndSeconds) + " s; give at most that");
            }
            result.captureSeconds = float(*seconds);
            ++i;
        } else if (option == "--size") {
            std::string why;
            if (!value) return refuse(sizeUsage);
            // parseSize writes straight into the result's fields; on failure the whole result is
            // refused.
            if (!parseSize(value, result.outputWidth, result.outputHeight, why)) return refuse(why);
            ++i;
        } else if (option == "-o") {
            if (!value) return refuse(std::string(argv[i]) + " needs a file name");
            result.outputPath = value;
            ++i;
        } else {
            return refuse("unknown option \"" + option + "\"");
        }
    }
    // The cross-checks run after the loop because options may come in any order; "--seconds 10
    // --capture out.mp4" is valid.
    if (result.frameSnapshot && result.capture) return refuse("--frame and --capture are one or the other");
    if (result.frameSnapshot && result.outputPath.empty()) return refuse("--frame needs -o FILE.png");
    if (!result.frameSnapshot && !result.outputPath.empty()) return refuse("-o is only for --frame");
    if (result.framesPerSecond && !result.capture && !result.frameSnapshot) return refuse("--fps is only for --capture and --frame");
    if (result.captureSeconds && !result.capture) return refuse("--seconds is only for --capture");
    // A non-zero width can only come from --size, since parseSide accepts nothing below
    // minOutputSide.
    if (result.outputWidth && !result.capture && !result.frameSnapshot) return refuse("--size is only for --capture and --frame");
    // --frame writes PNG whatever the name says: a name that says another
    // format would hold data its readers cannot take. A name without an
    // extension (a device such as /dev/stdout) says nothing.
    if (result.frameSnapshot) {
        // Lower-casing lets "shot.PNG" through as well as "shot.png".
        const std::string extension = lowerExtension(result.outputPath);
        if (!extension.empty() && extension != ".png") {
            return refuse("-o " + result.outputPath + ": --frame writes PNG; name the file .png");
        }
    }
    return result;
}

}  // namespace app
