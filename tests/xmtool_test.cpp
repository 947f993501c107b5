#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tools/xmwriter/xm_writer.h"

namespace {

// Several checkouts may run these tests at once on one machine, and every one of
// them shares the temporary directory: the process id keeps their files apart.
std::string scratchPath(const std::string& name) {
    return testing::TempDir() + "xmtool-" + std::to_string(getpid()) + "-" + name;
}

struct ToolRun {
    int status;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The environment goes in front of the command, as a shell reads it. A run
// that hangs is ended after a minute (status 124, 137 when it had to be
// killed), so that a hang fails the test instead of holding up the suite.
ToolRun xmtool(const std::string& arguments, const std::string& environment = "") {
    // ctest runs the cases as parallel processes: each gets its own files.
    const std::string stem =
        scratchPath(testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string out = stem + ".out";
    const std::string err = stem + ".err";
    // Grouped, so that a command line going on after xmtool (tests of play) has
    // its output caught as well.
    const std::string command = "{ " + environment + "timeout -k 5 60 " + std::string(MORROWFADE_XMTOOL) +
                                " " + arguments + "; } >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

xmwriter::XmModule describedModule() {
    using namespace xmwriter;
    XmModule m;
    m.name = "described";
    m.channelCount = 6;
    m.orders = {1, 0, 1};
    m.restartPosition = 1;
    m.defaultSpeed = 5;
    m.defaultBpm = 155;
    m.patterns.resize(2);
    m.patterns[1].rowCount = 32;
    XmInstrument ins;
    ins.name = "lead";
    ins.volumeEnvelope.points = {{0, 64}, {10, 0}};
    ins.volumeEnvelope.type = 1;
    XmSample s;
    s.name = "flat";
    s.bits = 16;
    s.frames.assign(1000, 100);
    s.loop = XmLoop::pingPong;
    s.loopStartFrames = 100;
    s.loopLengthFrames = 300;
    ins.samples = {s};
    m.instruments = {ins, XmInstrument{}};
    return m;
}

TEST(Xmtool, InfoDescribesAModule) {
    const std::string path = scratchPath("described.xm");
    writeFile(path, xmwriter::writeXm(describedModule()));
    const ToolRun run = xmtool("info " + path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* line : {"title: described\n", "tracker: Morrowfade xmwriter\n",
                             // Orders 1, 0, 1 of 32, 64 and 32 rows, 5 ticks of 711 frames each,
                             // then the restart at order 1.
                             "length: 0:10.3, then a loop of 0:07.7 from 0:02.6\n",
                             "channels: 6\n", "song length: 3\n", "order list: 1 0 1\n", "restart position: 1\n",
                             "default speed: 5 ticks per row\n", "default tempo: 155 BPM\n",
                             "frequency table: linear\n", "  pattern 1: 32 rows", "instruments: 2\n",
                             "  instrument 1: 1 sample, fade-out 0 per tick, named \"lead\"\n",
                             "relative note 0, named \"flat\"\n", "volume envelope: on, 2 points: (0,64) (10,0)",
                             "panning envelope: off",
                             "sample 1: 1000 frames, ping-pong loop frames 100..400 (300 frames)",
                             "  instrument 2: 0 samples"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// 256 orders of a 256-row pattern at speed 31 and 32 BPM: some 44 hours before
// a row comes back.
// What the loader made good in files other trackers saved short or odd is
// told, so that a musician knows why an instrument is silent.
TEST(Xmtool, InfoTellsWhatTheLoaderMadeGood) {
    xmwriter::XmModule m = describedModule();
    m.instruments.resize(31);
    m.instruments[0].samples.resize(40, m.instruments[0].samples[0]);
    xmwriter::XmLayout layout;
    std::vector<uint8_t> bytes = xmwriter::writeXm(m, &layout);
    bytes.resize(layout.instrumentOffsets[10] + 12);
    const std::string path = scratchPath("made-good.xm");
    writeFile(path, bytes);
    const ToolRun run = xmtool("info " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  instruments 11\u2013" "31 are missing from the file: empty\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("the file declares 40 samples; the first 32 are kept"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("format: XM 1.04\n"), std::string::npos) << run.out;
}

TEST(Xmtool, InfoSaysWhenASongDoesNotComeBackWithinFourHours) {
    xmwriter::XmModule m;
    m.channelCount = 1;
    m.defaultSpeed = 31;
    m.defaultBpm = 32;
    m.orders.assign(256, 0);
    m.patterns.resize(1);
    m.patterns[0].rowCount = 256;
    const std::string path = scratchPath("endless.xm");
    writeFile(path, xmwriter::writeXm(m));
    const ToolRun run = xmtool("info " + path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("length: more than 4:00:00.0 (no row comes back)\n"), std::string::npos)
        << run.out;
}

TEST(Xmtool, InfoRefusesADamagedModuleWithTheReason) {
    std::vector<uint8_t> bytes = xmwriter::writeXm(describedModule());
    xmwriter::putU16(bytes, xmwriter::xmVersionOffset, 0x0101);
    const std::string path = scratchPath("too-old.xm");
    writeFile(path, bytes);
    const ToolRun run = xmtool("info " + path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "xmtool: " + path + ": XM version 1.01 is not supported\n");
}

TEST(Xmtool, MissingFilesAndWrongUsageFail) {
    ToolRun run = xmtool("info " + scratchPath("no-such-module.xm"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
    run = xmtool("info");
    EXPECT_EQ(run.status, 2);
    run = xmtool("frobnicate");
    EXPECT_EQ(run.status, 2);
    run = xmtool("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("xmtool ", 0), 0u) << run.out;
    run = xmtool("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("xmtool info FILE"), std::string::npos);
    EXPECT_NE(run.out.find("standard error"), std::string::npos);
}

// Every command that plays takes the profile by name, and a wrong one is a
// usage error that says what the names are.
TEST(Xmtool, ProfileOptionTakesShowOrTracker) {
    const std::string path = scratchPath("profiled.xm");
    writeFile(path, xmwriter::writeXm(describedModule()));
    const std::string wav = scratchPath("profiled.wav");
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"info " + path + " --profile loud", 2, "xmtool info: unknown profile 'loud': show or tracker\n"},
        {"info --profile Show " + path, 2, "xmtool info: unknown profile 'Show': show or tracker\n"},
        {"info " + path + " --profile", 2, "xmtool info: --profile needs a value: show or tracker\n"},
        {"render " + path + " -o " + wav + " --profile ''", 2,
         "xmtool render: unknown profile '': show or tracker\n"},
        {"render " + path + " -o " + wav + " --profile", 2,
         "xmtool render: --profile needs a value: show or tracker\n"},
        {"play " + path + " --profile fast", 2, "xmtool play: unknown profile 'fast': show or tracker\n"},
        {"play " + path + " --profile", 2, "xmtool play: --profile needs a value: show or tracker\n"},
        {"info --profile show " + path, 0, ""},
        {"info " + path + " --profile tracker --trace 1", 0, ""},
        {"render " + path + " --profile show -o " + wav + " --seconds 0.1", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = xmtool(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.says);
    }
    EXPECT_EQ(slurp(wav).size(), 44u + 4410u * 4u) << "only the good render wrote the file";
    for (const char* command : {"info", "render", "play"}) {
        const ToolRun help = xmtool(std::string(command) + " --help");
        EXPECT_NE(help.out.find("--profile tracker (the default)"), std::string::npos) << command;
        EXPECT_NE(help.out.find("--profile show plays"), std::string::npos) << command;
    }
}

// Without the option the song plays as its tracker plays it.
TEST(Xmtool, TheTrackerProfileIsTheDefault) {
    xmwriter::XmModule m = describedModule();
    m.patterns[1].cells.resize(32 * 6);
    // A note that slides up from the start, and a vibrato the show ignores.
    m.patterns[1].cells[0] = {49, 1, 0, 1, 0x08};
    m.patterns[1].cells[1] = {37, 1, 0, 4, 0x48};
    const std::string path = scratchPath("default-profile.xm");
    writeFile(path, xmwriter::writeXm(m));

    EXPECT_NE(xmtool("info " + path).out.find("profile: tracker\n"), std::string::npos);
    EXPECT_NE(xmtool("info " + path + " --profile show").out.find("profile: show\n"), std::string::npos);
    EXPECT_EQ(xmtool("info " + path + " --trace 2").out,
              xmtool("info " + path + " --trace 2 --profile tracker").out);

    const std::string plain = scratchPath("default-profile.wav");
    const std::string tracker = scratchPath("default-profile-tracker.wav");
    ASSERT_EQ(xmtool("render " + path + " -o " + plain + " --seconds 1").status, 0);
    ASSERT_EQ(xmtool("render " + path + " -o " + tracker + " --seconds 1 --profile tracker").status, 0);
    EXPECT_EQ(slurp(plain), slurp(tracker));
}

// The commands of the patterns the order list plays, each pattern counted
// once; a pattern no order names is never heard and not counted.
TEST(Xmtool, InfoListsTheCommandsAModuleUses) {
    using namespace xmwriter;
    XmModule m;
    m.channelCount = 2;
    m.orders = {0, 0, 1};
    m.patterns.resize(3);
    for (XmPattern& p : m.patterns) {
        p.rowCount = 4;
        p.cells.resize(8);
    }
    m.patterns[0].cells[0] = {49, 1, 0x40, 3, 0x10};  // tone portamento, set volume
    m.patterns[0].cells[2] = {0, 0, 0xB3, 3, 0};      // tone portamento, vibrato
    m.patterns[0].cells[3] = {0, 0, 0, 0, 0};         // nothing: effect 0, parameter 0
    m.patterns[1].cells[1] = {0, 0, 0x50, 3, 0};
    m.patterns[1].cells[4] = {0, 0, 0xF2, 14, 0x93};  // retrigger, tone portamento
    m.patterns[1].cells[5] = {0, 0, 0, 5, 0x01};
    m.patterns[1].cells[6] = {0, 0, 0, 5, 0x10};
    m.patterns[1].cells[7] = {0, 0, 0, 0, 0x37};      // arpeggio
    m.patterns[2].cells[0] = {0, 0, 0xA1, 7, 0x11};   // never played
    const std::string path = scratchPath("commands.xm");
    writeFile(path, writeXm(m));

    const std::string listing =
        "effects:\n"
        "  0xy arpeggio: 1 cell\n"
        "  3xx tone portamento: 3 cells\n"
        "  5xy tone portamento and volume slide: 2 cells%s\n"
        "  E9x retrigger note: 1 cell%s\n"
        "%s"
        "volume column:\n"
        "  10-50 set volume: 2 cells\n"
        "  Bx vibrato: 1 cell%s\n"
        "  Fx tone portamento: 1 cell\n"
        "%s";
    auto expected = [&](bool show) {
        const char* mark = show ? " (ignored by the show)" : "";
        char text[1024];
        std::snprintf(text, sizeof text, listing.c_str(), mark, mark,
                      show ? "  the show's player ignores 2 of these, in 3 cells\n" : "", mark,
                      show ? "  the show's player ignores 1 of these, in 1 cell\n" : "");
        return std::string(text);
    };
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show ? "show" : "tracker");
        const ToolRun run = xmtool("info " + path + (show ? " --profile show" : ""));
        ASSERT_EQ(run.status, 0) << run.err;
        const size_t at = run.out.find("effects:");
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_EQ(run.out.substr(at), expected(show));
    }

    m.patterns[0].cells.clear();
    m.patterns[1].cells.clear();
    writeFile(path, writeXm(m));
    const ToolRun run = xmtool("info " + path + " --profile show");
    EXPECT_NE(run.out.find("effects: none\nvolume column: none\n"), std::string::npos) << run.out;
}

// A composer's view of the replayer: two rows at speed 3, a note with a fading
// envelope, then a key-off. Channel 2 has no cell yet but instrument index 0 and
// a volume of 0: instrument 1's envelope runs on it, silently, until row 1.
TEST(Xmtool, InfoTracePrintsTheReplayerPerTick) {
    using namespace xmwriter;
    XmModule m;
    m.channelCount = 2;
    m.defaultSpeed = 3;
    m.orders = {0};
    XmPattern p;
    p.rowCount = 4;
    p.cells.resize(8);
    p.cells[0] = {49, 1, 0x30, 0, 0};
    p.cells[2] = {xmKeyOff, 0, 0, 0, 0};
    m.patterns = {p};
    XmInstrument ins;
    ins.volumeEnvelope.points = {{0, 64}, {2, 0}};
    ins.volumeEnvelope.type = 1;
    ins.fadeout = 100;
    XmSample s;
    s.frames.assign(100, 10);
    ins.samples = {s};
    m.instruments = {ins};
    const std::string path = scratchPath("traced.xm");
    writeFile(path, writeXm(m));

    // The show's replayer, whose every step this trace pins down.
    const ToolRun run = xmtool("info " + path + " --trace 2 --profile show");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string expected =
        "trace: 2 rows, speed 3, 125 BPM, 882 frames per tick\n"
        "order 0 row 0 tick 0\n"
        "  ch  1: period 4608 volume 32 panning 128 env 64/32 fadeout 65536 flags trigger+frequency+volume+panning voice 0\n"
        "  ch  2: period 0 volume 0 panning 0 env 64/0 fadeout 0 flags volume voice 1\n"
        "order 0 row 0 tick 1\n"
        "  ch  1: period 4608 volume 32 panning 128 env 32/32 fadeout 65536 flags volume voice 0\n"
        "  ch  2: period 0 volume 0 panning 0 env 32/0 fadeout 0 flags volume voice 1\n"
        "order 0 row 0 tick 2\n"
        "  ch  1: period 4608 volume 32 panning 128 env 0/32 fadeout 65536 flags volume voice 0\n"
        "  ch  2: period 0 volume 0 panning 0 env 0/0 fadeout 0 flags volume voice 1\n"
        "order 0 row 1 tick 0\n"
        "  ch  1: period 4608 volume 32 panning 128 env 0/32 fadeout 65336 released flags frequency+volume voice 0\n"
        "  ch  2: period 0 volume 0 panning 0 env 0/0 fadeout 0 flags volume voice 1\n"
        "order 0 row 1 tick 1\n"
        "  ch  1: period 4608 volume 32 panning 128 env 0/32 fadeout 65136 released flags volume voice 0\n"
        "order 0 row 1 tick 2\n"
        "  ch  1: period 4608 volume 32 panning 128 env 0/32 fadeout 64936 released flags volume voice 0\n";
    const size_t at = run.out.find("trace: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(at), expected);

    for (const char* bad : {" --trace 0", " --trace", " --trace x2", " other.xm"})
        EXPECT_EQ(xmtool("info " + path + bad).status, 2) << bad;
}

uint32_t littleEndian(const std::string& bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int k = count - 1; k >= 0; --k) value = value << 8 | uint8_t(bytes[offset + size_t(k)]);
    return value;
}

TEST(Xmtool, RenderWritesTheSameWavEveryTime) {
    const std::string module = scratchPath("render-source.xm");
    xmwriter::XmModule described = describedModule();
    described.patterns[1].cells.resize(32 * 6);
    described.patterns[1].cells[0] = {49, 1, 0, 0, 0};  // C-4 on channel 0
    described.instruments[0].volumeEnvelope.type = 0;
    writeFile(module, xmwriter::writeXm(described));
    const std::string first = scratchPath("render-1.wav");
    const std::string second = scratchPath("render-2.wav");
    ASSERT_EQ(xmtool("render " + module + " -o " + first + " --seconds 1").status, 0);
    ASSERT_EQ(xmtool("render " + module + " --seconds 1 -o " + second).status, 0);
    const std::string wav = slurp(first);
    ASSERT_EQ(wav.size(), 44u + 44100u * 4u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(littleEndian(wav, 4, 4), 36u + 44100u * 4u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(littleEndian(wav, 20, 2), 1u);      // PCM
    EXPECT_EQ(littleEndian(wav, 22, 2), 2u);      // stereo
    EXPECT_EQ(littleEndian(wav, 24, 4), 44100u);  // frames per second
    EXPECT_EQ(littleEndian(wav, 28, 4), 176400u);
    EXPECT_EQ(littleEndian(wav, 32, 2), 4u);
    EXPECT_EQ(littleEndian(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(littleEndian(wav, 40, 4), 44100u * 4u);
    // The note sounds at full volume in the centre once its ramp is over: 100 x 63/255.
    EXPECT_EQ(int16_t(littleEndian(wav, 44 + 4 * 1000, 2)), 25);
    EXPECT_EQ(int16_t(littleEndian(wav, 44 + 4 * 1000 + 2, 2)), 25);
    EXPECT_EQ(wav, slurp(second)) << "the same module gives the same bytes";
}

// The described module's length at 44100 Hz: 128 rows of 5 ticks of 711
// frames, and its loop from order 1 (after 32 rows) to the end.
constexpr uint32_t describedFrames = 128 * 5 * 711;
constexpr uint32_t describedLoopFrames = 96 * 5 * 711;

TEST(Xmtool, RenderPlaysTheSongToItsEndAndItsLoopAgainWhenAsked) {
    const std::string module = scratchPath("render-length.xm");
    writeFile(module, xmwriter::writeXm(describedModule()));
    const std::string whole = scratchPath("render-whole.wav");
    const std::string looped = scratchPath("render-looped.wav");
    ASSERT_EQ(xmtool("render " + module + " -o " + whole).status, 0);
    ASSERT_EQ(xmtool("render " + module + " -o " + looped + " --loops 2").status, 0);
    const std::string wav = slurp(whole);
    EXPECT_EQ(littleEndian(wav, 40, 4), describedFrames * 4);
    const std::string longer = slurp(looped);
    EXPECT_EQ(littleEndian(longer, 40, 4), (describedFrames + 2 * describedLoopFrames) * 4);
    EXPECT_EQ(longer.substr(44, wav.size() - 44), wav.substr(44)) << "the loops follow the song";

    // The same file on standard output.
    const ToolRun piped = xmtool("render " + module + " -o -");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.out == wav);
}

TEST(Xmtool, RenderPlaysTheEmbeddedModuleWithoutAFile) {
    const std::string wav = scratchPath("render-embedded.wav");
    const ToolRun run = xmtool("render -o " + wav + " --seconds 0.5");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(slurp(wav).size(), 44u + 22050u * 4u);
}

TEST(Xmtool, RenderRefusesWhatItCannotDo) {
    const std::string junk = scratchPath("render-junk.xm");
    writeFile(junk, std::vector<uint8_t>(100, 'x'));
    const std::string good = scratchPath("render-good.xm");
    writeFile(good, xmwriter::writeXm(describedModule()));
    const std::string wav = scratchPath("render-refused.wav");
    const std::string empty = scratchPath("render-empty.xm");
    writeFile(empty, {});
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"render " + junk + " -o " + wav, 1, "render-junk.xm: "},
        {"render " + scratchPath("render-missing.xm") + " -o " + wav, 1, "cannot open: no such file"},
        {"render " + testing::TempDir() + " -o " + wav, 1, "is a directory"},
        {"render " + empty + " -o " + wav, 1, "render-empty.xm: empty file"},
        {"render " + good + " -o " + wav + " --loops 1 --seconds 2", 2, "do not go together"},
        {"render " + good + " -o " + wav + " --loops x", 2, "--loops wants a whole number"},
        {"render " + good + " -o /nonexistent-dir/out.wav", 1, "cannot write"},
        {"render " + good + " -o " + wav + " --bogus", 2, "unknown option '--bogus'"},
        {"render " + good + " -o " + wav + " --seconds abc", 2, "--seconds wants a number of seconds, not 'abc'"},
        {"render " + good + " -o " + wav + " --seconds 0", 2, "--seconds 0: the time must be above 0"},
        {"render " + good + " -o " + wav + " --seconds 1e12", 2, "--seconds 1e12: at most 21600"},
        {"render " + good + " -o " + wav + " --loops 99999999999999999999", 2, "from 0 to 1000"},
        // Each value option once: the last would silently win.
        {"render " + good + " -o " + wav + " -o " + wav, 2, "-o is given twice"},
        {"render " + good + " -o " + wav + " --seconds 1 --seconds 2", 2, "--seconds is given twice"},
        {"render " + good + " -o " + wav + " --profile show --profile show", 2, "--profile is given twice"},
        // Render writes WAV: a name saying another format would lie.
        {"render " + good + " -o " + scratchPath("render-refused.mp3"), 2, "render writes WAV"},
        {"info " + good + " --trace 2 --trace 3", 2, "--trace is given twice"},
        {"info " + good + " --trace 0", 2, "--trace 0: from 1 to 100000 rows"},
        {"info " + good + " --trace many", 2, "--trace wants a whole number of rows, not 'many'"},
        {"info " + good + " " + good, 2, "one module at a time"},
        {"info " + good + " --profile show --profile tracker", 2, "--profile is given twice"},
        {"play " + good + " --profile show --profile tracker", 2, "--profile is given twice"},
        {"render " + good + " -o " + wav + " --seconds", 2, "--seconds needs a value"},
        {"render " + good, 2, "no output file"},
        {"render " + good + " " + good + " -o " + wav, 2, "one module at a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = xmtool(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(slurp(wav), "") << "a refused module leaves no output file behind";
    EXPECT_FALSE(std::filesystem::exists(scratchPath("render-refused.mp3")));
}

// Only regular files of a module's possible size are read: a device that
// never ends, a pipe nobody writes to, a directory, a file larger than any
// module (sparse, so it costs no disk) are each refused at once with the
// reason, by every command, and a render leaves nothing behind. A hang would
// end in the runner's timeout.
TEST(Xmtool, RefusesInputsThatAreNoModuleFileAtOnce) {
    const std::string pipe = scratchPath("silent-pipe.xm");
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string directory = scratchPath("directory.xm");
    std::filesystem::create_directory(directory);
    const std::string huge = scratchPath("huge.xm");
    // One byte more than the most the loader can address.
    std::filesystem::remove(huge);
    writeFile(huge, {});
    std::filesystem::resize_file(huge, uintmax_t(INT32_MAX) + 1);
    const std::string outputs = scratchPath("hostile-outputs");
    std::filesystem::create_directory(outputs);
    struct Case {
        std::string input;
        std::string reason;
    } cases[] = {
        {"/dev/zero", "is a device, not a file"},
        {pipe, "is a pipe, not a file"},
        {directory, "is a directory"},
        {huge, "too large: 2147483648 bytes, and no module is over 2147483647"},
    };
    for (const Case& c : cases) {
        for (const std::string& command : {std::string("info "), "render -o " + outputs + "/out.wav ", std::string("play ")}) {
            SCOPED_TRACE(command + c.input);
            const ToolRun run = xmtool(command + c.input, "SDL_AUDIODRIVER=dummy ");
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err, "xmtool: " + c.input + ": " + c.reason + "\n");
            EXPECT_TRUE(std::filesystem::is_empty(outputs)) << "a render leaves nothing behind";
        }
    }
    std::filesystem::remove(pipe);
    std::filesystem::remove(directory);
    std::filesystem::remove(huge);
    std::filesystem::remove(outputs);
}

bool leftoversBeside(const std::string& path) {
    const std::filesystem::path target(path);
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        if (entry.path().filename().string().rfind("." + target.filename().string() + ".part", 0) == 0) {
            return true;
        }
    }
    return false;
}

// A user's file is replaced by a complete render or not at all, and a device is
// written in place, never removed (as root a removed /dev/null is gone for
// every program).
TEST(Xmtool, RenderNeverDestroysAnExistingOutput) {
    const std::string junk = scratchPath("kept-junk.xm");
    writeFile(junk, std::vector<uint8_t>(100, 'x'));
    const std::string good = scratchPath("kept-good.xm");
    writeFile(good, xmwriter::writeXm(describedModule()));
    const std::string wav = scratchPath("kept.wav");
    const std::string precious = "the user's own bytes\n";
    struct Case {
        const char* what;
        std::string environment, module;
    } cases[] = {
        {"a refused module", "", junk},
        // Writes beyond 1 KiB fail (EFBIG) in the middle of the render.
        {"a failed render", "trap '' XFSZ; ulimit -f 1; ", good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(wav, std::vector<uint8_t>(precious.begin(), precious.end()));
        const ToolRun run = xmtool("render " + c.module + " -o " + wav, c.environment);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(slurp(wav), precious);
        EXPECT_FALSE(leftoversBeside(wav)) << "the temporary file is removed";
    }
    ASSERT_EQ(xmtool("render " + good + " -o " + wav + " --seconds 0.5").status, 0);
    EXPECT_EQ(slurp(wav).size(), 44u + 22050u * 4u) << "a complete render replaces the file";
    EXPECT_FALSE(leftoversBeside(wav));

    for (const std::string& module : {junk, good}) {
        const ToolRun run = xmtool("render " + module + " -o /dev/null --seconds 0.5");
        EXPECT_EQ(run.status, module == junk ? 1 : 0) << run.err;
        struct stat status {};
        ASSERT_EQ(stat("/dev/null", &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/null is still the device";
    }
}

// Permissions mean nothing to root, who runs the tests in some containers.
TEST(Xmtool, AnUnreadableModuleSaysPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string locked = scratchPath("locked.xm");
    writeFile(locked, xmwriter::writeXm(describedModule()));
    chmod(locked.c_str(), 0);
    const ToolRun run = xmtool("info " + locked);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open: permission denied"), std::string::npos) << run.err;
}

// The live path on SDL's dummy driver, which plays in real time into nothing.
TEST(XmtoolPlay, StopsOnQAndOnInterrupt) {
    const std::string module = scratchPath("play.xm");
    writeFile(module, xmwriter::writeXm(describedModule()));
    ToolRun run;
    for (const auto& [signalName, status] : {std::pair{"INT", 130}, {"TERM", 143}, {"HUP", 129}}) {
        run = xmtool("play " + module + " </dev/null & pid=$!; sleep 1; kill -" + signalName + " $pid; wait $pid",
                     "SDL_AUDIODRIVER=dummy ");
        EXPECT_EQ(run.status, status) << signalName << ": " << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "") << "no status line without a terminal";
    }
    const std::string keys = scratchPath("play-keys");
    writeFile(keys, {' ', ' ', 'q'});  // pause, play on, stop
    run = xmtool("play " + module + " <" + keys, "SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(run.status, 0) << run.err;
    run = xmtool("play " + module, "SDL_AUDIODRIVER=no-such-driver ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "xmtool: no audio device to play on\n");
}

// On a terminal (script(1) gives it one) a status line, redrawn in place.
TEST(XmtoolPlay, ShowsWhereItIsOnATerminal) {
    const std::string module = scratchPath("play-terminal.xm");
    writeFile(module, xmwriter::writeXm(describedModule()));
    const std::string out = scratchPath("play-terminal.out");
    const std::string command = "(sleep 1; printf q) | SDL_AUDIODRIVER=dummy script -qec '" +
                                std::string(MORROWFADE_XMTOOL) + " play " + module + "' /dev/null >" + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = slurp(out);
    EXPECT_NE(shown.find("\rorder   0  row "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" / 0:10.3"), std::string::npos) << shown;
}

// The terminal gets its echo back however play ends, a hang-up included (the
// terminal's settings are read after it, on the same terminal).
TEST(XmtoolPlay, GivesTheTerminalItsEchoBack) {
    const std::string module = scratchPath("play-echo.xm");
    writeFile(module, xmwriter::writeXm(describedModule()));
    const std::string out = scratchPath("play-echo.out");
    for (const char* signalName : {"INT", "TERM", "HUP"}) {
        const std::string command = "SDL_AUDIODRIVER=dummy script -qec \"sh -c '(sleep 1; kill -" +
                                    std::string(signalName) + " \\$\\$) & exec " + MORROWFADE_XMTOOL + " play " + module +
                                    "'; stty -a\" /dev/null </dev/null >" + out;
        std::system(command.c_str());
        const std::string shown = slurp(out);
        EXPECT_NE(shown.find(" echo "), std::string::npos) << signalName << ": " << shown;
        EXPECT_EQ(shown.find("-echo "), std::string::npos) << signalName << ": " << shown;
    }
}

}  // namespace
