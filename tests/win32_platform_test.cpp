// The Win32 side of the platform contract, run under Wine: the counter, the
// sleep, the shell allocator, resources, threads, the wave-out device, text
// and outputs that replace a file only once complete.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/output_file.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace {

TEST(Win32Clock, CounterAdvancesAcrossASleep) {
    const int64_t frequency = platform::performanceFrequency();
    ASSERT_GT(frequency, 0);
    const int64_t before = platform::performanceCounter();
    platform::sleepMilliseconds(20);
    const int64_t after = platform::performanceCounter();
    // A lower bound only: Sleep may oversleep but never wakes early by more
    // than the timer's granularity.
    EXPECT_GE(after - before, frequency * 15 / 1000);
}

TEST(Win32Memory, BlocksAreUsableAndDistinct) {
    auto* a = static_cast<uint8_t*>(platform::shellAlloc(3 * 1024 * 1024));
    auto* b = static_cast<uint8_t*>(platform::shellAlloc(16));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(a, 0xA5, 3 * 1024 * 1024);
    std::memset(b, 0x5A, 16);
    EXPECT_EQ(a[3 * 1024 * 1024 - 1], 0xA5);
    EXPECT_EQ(b[0], 0x5A);
    platform::shellFree(a);
    platform::shellFree(b);
}

TEST(Win32Memory, ImpossibleRequestGivesNull) {
    EXPECT_EQ(platform::shellAlloc(SIZE_MAX - 64), nullptr);
}

TEST(Win32Resources, FindsRcdataOfTheExecutableAndNothingElse) {
    const platform::ResourceBytes found = platform::findResource(105);
    ASSERT_NE(found.data, nullptr);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(found.data), found.size),
              "Extended Module: test bytes");
    const platform::ResourceBytes missing = platform::findResource(115);
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.size, 0u);
}

struct PriorityProbe {
    HANDLE go = nullptr;
    std::atomic<int> priority{-100};
};

TEST(Win32Thread, RunsAtTimeCriticalPriorityAndJoins) {
    PriorityProbe probe;
    probe.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(probe.go, nullptr);
    platform::Thread* thread = platform::startTimeCriticalThread(
        [](void* argument) {
            auto* p = static_cast<PriorityProbe*>(argument);
            // Waits until the starter has returned, so the priority is set.
            WaitForSingleObject(p->go, INFINITE);
            p->priority.store(GetThreadPriority(GetCurrentThread()));
        },
        &probe);
    ASSERT_NE(thread, nullptr);
    SetEvent(probe.go);
    platform::joinThread(thread);
    EXPECT_EQ(probe.priority.load(), THREAD_PRIORITY_TIME_CRITICAL);
    CloseHandle(probe.go);
}

// The test session has no sound card: the mapper refuses to open, and the
// calls that stop playback stay harmless on the device that never opened.
TEST(Win32WaveOut, NoDeviceRefusesToOpenAndStopsHarmlessly) {
    platform::AudioDevice& device = platform::systemAudioDevice();
    if (waveOutGetNumDevs() != 0) GTEST_SKIP() << "this system has a wave-out device";
    EXPECT_FALSE(device.open(44100));
    device.reset();
    device.unprepareLoop();
    device.close();
}

// Draws one line straight through GDI, the way the text surface is specified
// to: a memory bitmap compatible with the screen, a bold anti-aliased font,
// white text. `wide` picks TextOutW over TextOutA.
std::vector<uint8_t> drawWithGdi(const char* bytes, const wchar_t* wideText, bool wide) {
    constexpr int width = 256, height = 64;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT whole{0, 0, width, height};
    FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HFONT font = CreateFontA(-40, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "Liberation Sans");
    HGDIOBJ oldFont = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    if (wide) {
        TextOutW(memory, 4, 4, wideText, int(wcslen(wideText)));
    } else {
        TextOutA(memory, 4, 4, bytes, int(strlen(bytes)));
    }
    SelectObject(memory, oldFont);
    DeleteObject(font);
    SelectObject(memory, oldBitmap);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> pixels(size_t(width) * 3 * height);
    GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The poem's bytes are code page 1251. On a system whose ANSI code page is
// another one (Wine's default is 1252, like a Western Windows), TextOutA would
// show them as Latin letters; the text surface draws the Cyrillic itself.
TEST(Win32Text, CodePage1251BytesDrawAsCyrillicOnAnySystem) {
    const char* bytes = "\xcf\xf0\xe8\xe2\xe5\xf2";  // "Привет" in code page 1251
    const wchar_t* cyrillic = L"\x041f\x0440\x0438\x0432\x0435\x0442";
    const std::vector<uint8_t> expected = drawWithGdi(bytes, cyrillic, true);

    platform::TextSurface* surface = platform::createTextSurface(256, 64);
    ASSERT_NE(surface, nullptr);
    platform::FontRequest request;
    request.height = -40;
    request.weight = 700;
    request.faceName = "Liberation Sans";
    ASSERT_TRUE(platform::selectFont(surface, request));
    platform::setTextColor(surface, 255, 255, 255);
    platform::drawText(surface, 4, 4, bytes, 6);
    std::vector<uint8_t> drawn(expected.size());
    platform::readBottomUp(surface, drawn.data());
    platform::destroyTextSurface(surface);

    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint8_t v) { return v > 200; }), 100);
    EXPECT_TRUE(drawn == expected);
    if (GetACP() != 1251) {
        // The check can tell: the bytes as the ANSI code page reads them differ.
        EXPECT_FALSE(drawWithGdi(bytes, cyrillic, false) == expected);
    }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Windows renames onto an existing file only when asked to replace it: the
// output must still take the user's file's place on success, and leave it
// alone on failure.
TEST(Win32OutputFile, ReplacesAnExistingFileOnlyWhenComplete) {
    const fs::path folder = fs::temp_directory_path() / "morrowfade-output-test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "song.wav";
    writeAll(target, "the user's file");
    std::string why;

    platform::OutputFile failed;
    ASSERT_TRUE(platform::openOutputFile(target.string(), failed, why)) << why;
    std::fputs("half a render", failed.stream);
    platform::abandonOutputFile(failed);
    EXPECT_EQ(readAll(target), "the user's file");

    platform::OutputFile done;
    ASSERT_TRUE(platform::openOutputFile(target.string(), done, why)) << why;
    std::fputs("the new render", done.stream);
    ASSERT_TRUE(platform::commitOutputFile(done, why)) << why;
    EXPECT_EQ(readAll(target), "the new render");

    // A directory of frames: same-named files are replaced, the others kept.
    const fs::path frames = folder / "frames";
    fs::create_directories(frames);
    writeAll(frames / "frame-00000.png", "old frame");
    writeAll(frames / "notes.txt", "the user's notes");
    platform::OutputDirectory directory;
    ASSERT_TRUE(platform::openOutputDirectory(frames.string(), directory, why)) << why;
    writeAll(fs::path(directory.writtenPath) / "frame-00000.png", "new frame");
    ASSERT_TRUE(platform::commitOutputDirectory(directory, why)) << why;
    EXPECT_EQ(readAll(frames / "frame-00000.png"), "new frame");
    EXPECT_EQ(readAll(frames / "notes.txt"), "the user's notes");

    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"frames", "song.wav"})) << "no temporary file left behind";
    fs::remove_all(folder);
}

// NUL is a device: written in place, not replaced through a temporary file
// beside it (there is no "beside" a device).
TEST(Win32OutputFile, TheNullDeviceIsWrittenInPlace) {
    for (const char* name : {"NUL", "nul", "NUL.wav", "\\\\.\\NUL"}) {
        SCOPED_TRACE(name);
        platform::OutputFile file;
        std::string why;
        ASSERT_TRUE(platform::openOutputFile(name, file, why)) << why;
        EXPECT_TRUE(file.inPlace);
        std::fputs("discarded", file.stream);
        EXPECT_TRUE(platform::commitOutputFile(file, why)) << why;
    }
    EXPECT_FALSE(fs::exists(".NUL.part0"));
}

}  // namespace
