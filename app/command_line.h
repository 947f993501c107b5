// The command line: settings for unattended runs in place of the dialog, and
// the single-frame snapshot.
#pragma once

#include <optional>
#include <string>

#include "app/startup_settings.h"

namespace app {

struct CommandLine {
    bool valid = true;
    std::string error;        // why the command line was refused

    bool help = false;
    bool version = false;
    // Any settings option skips the dialog; the ones not given keep their
    // initial values.
    std::optional<int32_t> modeIndex;
    std::optional<bool> fullscreen;
    std::optional<bool> soundEnabled;

    bool frameSnapshot = false;
    float frameSeconds = 0.0f;
    std::string outputPath;

    // --dialog: the dialog is shown even with settings options.
    bool forceDialog = false;
    // --no-vsync: the show's frames do not wait for the display's refresh.
    bool noVsync = false;

    // The whole show (or its first captureSeconds) rendered to a file.
    bool capture = false;
    std::string capturePath;
    std::optional<float> captureSeconds;
    // The capture's frame rate; with --frame, the frame that a capture at this
    // rate shows at frameSeconds.
    std::optional<int32_t> framesPerSecond;
    // --size: frames of this size (--capture, --frame), the show letterboxed in
    // them at the mode's shape; 0 x 0 for the mode's own size.
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;

    bool skipsDialog() const {
        return !forceDialog && (modeIndex || fullscreen || soundEnabled || frameSnapshot || capture);
    }
    void applyTo(StartupSettings& settings) const;
};

inline constexpr int32_t defaultCaptureFramesPerSecond = 60;
inline constexpr int32_t maxCaptureFramesPerSecond = 240;
inline constexpr int32_t minOutputSide = 64;
inline constexpr int32_t maxOutputSide = 7680;

CommandLine parseCommandLine(int argc, const char* const* argv);

// A file name's extension in lower case ("" for none): the outputs' formats
// go by it, whatever case the name is written in.
std::string lowerExtension(const std::string& path);

extern const char* const usageText;

}  // namespace app
