// xmtool play: a module through the system's audio device, on the show's own
// live path (the looping output and its feeder thread), with a status line.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "audio/audio_output.h"
#include "music/player.h"
#include "music/player_state.h"
#include "music/song_length.h"
#include "platform/audio_device.h"
#include "tools/xmtool/commands.h"
#include "tools/xmtool/module_file.h"
#include "tools/xmtool/option_once.h"
#include "tools/xmtool/profile_option.h"

namespace {

constexpr int statusPollMs = 100;

// The signal that asked to stop, or 0.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int signalNumber) { interrupted = signalNumber; }

// Keys one at a time and unechoed while playing, when standard input is a
// terminal; the settings come back on every way out.
class KeyboardMode {
public:
    KeyboardMode() {
        if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        changed_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~KeyboardMode() {
        if (changed_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    KeyboardMode(const KeyboardMode&) = delete;
    KeyboardMode& operator=(const KeyboardMode&) = delete;

private:
    termios saved_{};
    bool changed_ = false;
};

// The next key waiting on standard input within the wait, or 0. Standard input
// that has ended (a file, /dev/null) is not looked at again.
char nextKey(int waitMs, bool& inputOpen) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (!inputOpen) input.fd = -1;
    if (poll(&input, 1, waitMs) <= 0 || !(input.revents & (POLLIN | POLLHUP))) return 0;
    char key = 0;
    if (read(STDIN_FILENO, &key, 1) != 1) {
        inputOpen = false;
        return 0;
    }
    return key;
}

const char* const usage = "usage: xmtool play [FILE] [--profile show|tracker]\n";

}  // namespace

int runPlay(int argc, char** argv) {
    const char* input = nullptr;
    music::Profile profile = defaultProfile;
    std::set<std::string> given;
    for (int k = 0; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0) {
            std::printf("%s"
                        "Plays FILE, or the module embedded in the show when FILE is left out,\n"
                        "through the system's audio device, on the live path the show plays its\n"
                        "music on, to the song's end. Space pauses and resumes; q or Ctrl-C stops. On a\n"
                        "terminal a status line shows the order, the row and the time heard.\n"
                        "No audio device, a refused module or an unreadable file: the reason on\n"
                        "standard error, exit status 1; stopped by Ctrl-C: 130 (128 and the signal's\n"
                        "number for SIGTERM and SIGHUP).\n%s",
                        usage, profileHelp);
            return 0;
        }
        if (std::strcmp(argv[k], "--profile") == 0) {
            if (!firstTimeGiven("play", argv[k], given)) return 2;
            if (!readProfileOption("play", k + 1 < argc ? argv[++k] : nullptr, profile)) return 2;
            continue;
        }
        if (argv[k][0] == '-' || input != nullptr) {
            std::fprintf(stderr, "xmtool play: unexpected '%s'\n%s", argv[k], usage);
            return 2;
        }
        input = argv[k];
    }
    // From the start, so that an interrupt that comes while the module loads
    // still ends the program the clean way.
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // SIGHUP too: a terminal closed or a session ended must find its
    // settings put back like any other way out.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);

    const SongPtr song = loadModuleForCommand(input);
    if (!song) return 1;

    music::Player player(*song, music::defaultMixRate, profile);
    const int32_t rate = player.sizes().mixRate;
    const music::SongLength length = music::measureSongLength(*song, rate, profile);
    const std::string lengthText = formatDuration(length.frames, rate);
    const auto lengthTime = std::chrono::duration<double>(double(length.frames) / rate);

    music::AudioOutput output(platform::systemAudioDevice());
    if (!output.startPlayback(player)) {
        std::fprintf(stderr, "xmtool: no audio device to play on\n");
        return 1;
    }
    const bool status = isatty(STDOUT_FILENO) == 1;
    KeyboardMode keyboard;
    bool inputOpen = true;
    bool paused = false;
    bool quit = false;
    // The device has played since the start for as long as it was not paused:
    // that is what has been heard.
    using Clock = std::chrono::steady_clock;
    Clock::duration heard{};
    Clock::time_point since = Clock::now();
    while (!quit && interrupted == 0) {
        const Clock::time_point now = Clock::now();
        if (!paused && heard + (now - since) >= lengthTime) break;
        if (status) {
            std::printf("\rorder %3d  row %3d  %s / %s%s   ", output.playingOrder(),
                        output.playingRow(), formatDuration(int64_t(output.playingTimeMs()) * rate / 1000, rate).c_str(),
                        lengthText.c_str(), paused ? "  paused" : "");
            std::fflush(stdout);
        }
        switch (nextKey(statusPollMs, inputOpen)) {
            case ' ':
                if (!paused) heard += Clock::now() - since;
                paused = !paused;
                since = Clock::now();
                output.pause(paused);
                break;
            case 'q':
            case 'Q':
                quit = true;
                break;
            default:
                break;
        }
    }
    output.stopPlayback();
    if (status) std::printf("\n");
    return interrupted != 0 ? 128 + interrupted : 0;
}
