/*
 * Checks the layer that feeds module bytes to the loader through a set of file callbacks. A
 * callback set counts as complete only when every entry is present. An incomplete set, or an open
 * callback that returns null, makes openModuleFile and loadSong return null. The module file
 * helpers accept a null handle and then read nothing and report position 0. The memory file behind
 * embeddedModuleCallbacks serves the same bytes as the file on disk under any name, and its reads
 * and seeks keep the position between 0 and the size.
 */
#include "music/module_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/embedded_module.h"
#include "music/xm_loader.h"

namespace {

using namespace music;

// Reads the whole file named by MORROWFADE_EMBEDDED_MODULE as raw bytes; if it cannot be opened
// the vector comes back empty and the size assertion below fails.
std::vector<uint8_t> embeddedModuleFile() {
    std::ifstream in(MORROWFADE_EMBEDDED_MODULE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An open callback that always fails, so a set with every entry present can still produce no file.
void* openNothing(const char*) { return nullptr; }

TEST(ModuleSource, CallbacksComeAllTogetherOrNotAtAll) {
    EXPECT_TRUE(embeddedModuleCallbacks.complete());
    const FileCallbacks incomplete =
        fileCallbacks(memoryFileOpen, memoryFileClose, memoryFileRead, nullptr, memoryFileTell);
    EXPECT_FALSE(incomplete.complete());
    // fileCallbacks drops the whole set when one entry is missing: even the open pointer it was
    // given reads back as null.
    EXPECT_EQ(incomplete.open, nullptr);
    EXPECT_EQ(openModuleFile(incomplete, "0"), nullptr);
    EXPECT_EQ(loadSong(incomplete, "0"), nullptr);

    const FileCallbacks failing =
        fileCallbacks(openNothing, memoryFileClose, memoryFileRead, memoryFileSeek, memoryFileTell);
    EXPECT_TRUE(failing.complete());
    EXPECT_EQ(openModuleFile(failing, "0"), nullptr);
}

TEST(ModuleSource, NullFileOperationsDoNothing) {
    char buffer[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(readModuleFile(buffer, 4, nullptr), 0);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(tellModuleFile(nullptr), 0);
    // Seek and close on a null handle must simply return; the test passes if neither crashes.
    seekModuleFile(nullptr, 10, seekFromStart);
    closeModuleFile(nullptr);
}

TEST(ModuleSource, MemoryFileServesTheEmbeddedModuleWhateverTheName) {
    const std::vector<uint8_t> expected = embeddedModuleFile();
    ASSERT_GT(expected.size(), 336u);
    // The empty name and a path-like name must get the same bytes as "0", because the memory file
    // does not look at the name.
    for (const char* name : {"0", "", "some/other/name.xm"}) {
        auto* file = static_cast<MemoryFile*>(memoryFileOpen(name));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->position, 0);
        ASSERT_EQ(file->size, static_cast<int32_t>(expected.size()));
        EXPECT_EQ(std::memcmp(file->bytes, expected.data(), expected.size()), 0);
        memoryFileClose(file);
    }
    // The loader reads it through the callbacks.
    LoadError error;
    // The error out-parameter carries the loader's message, which is printed if the song comes
    // back null.
    const std::unique_ptr<Song> song = loadSong(embeddedModuleCallbacks, "0", nullptr, &error);
    ASSERT_NE(song, nullptr) << error.message;
    EXPECT_GE(song->channelCount, 1);
}

TEST(ModuleSource, MemoryFileReadsStopAtTheEnd) {
    void* file = memoryFileOpen("0");
    ASSERT_NE(file, nullptr);
    const int32_t size = static_cast<MemoryFile*>(file)->size;
    char id[18] = {};
    EXPECT_EQ(memoryFileRead(id, 17, file), 17);
    EXPECT_STREQ(id, "Extended Module: ");
    EXPECT_EQ(memoryFileTell(file), 17);

    std::vector<char> rest(static_cast<size_t>(size) + 10);
    // Three bytes before the end, a 10-byte read returns only the 3 that remain and leaves the
    // position exactly at the size.
    memoryFileSeek(file, -3, seekFromEnd);
    EXPECT_EQ(memoryFileRead(rest.data(), 10, file), 3);  // crosses the end: what remained
    EXPECT_EQ(memoryFileTell(file), size);
    EXPECT_EQ(memoryFileRead(rest.data(), 10, file), 0);  // at the end: nothing
    EXPECT_EQ(memoryFileTell(file), size);
    memoryFileSeek(file, 0, seekFromStart);
    EXPECT_EQ(memoryFileRead(rest.data(), 0, file), 0);
    // A negative count reads nothing and, like a zero count, leaves the position where the seek
    // put it.
    EXPECT_EQ(memoryFileRead(rest.data(), -5, file), 0);
    EXPECT_EQ(memoryFileTell(file), 0);
    memoryFileClose(file);
}

TEST(ModuleSource, MemoryFileSeeksAreClampedToTheModule) {
    struct Case {
        int32_t from;
        int32_t offset;
        uint8_t mode;
        int32_t expected;  // -1 stands for the size
    };
    // Each case first seeks to 17 from the start and then applies offset and mode. A result past
    // the size lands on the size and one below zero lands on 0. 17 + 0x7FFFFFFF does not fit in 32
    // bits, and 0x80000000 is the most negative int32_t, so these two cases check the clamping at
    // the extremes. Mode 7 is none of the seek modes, so the position stays at 17.
    const Case cases[] = {
        {17, 5, seekFromStart, 5},
        {17, 5, seekFromCurrent, 22},
        {17, 0, seekFromEnd, -1},
        {17, 40, seekFromEnd, -1},
        {17, 0x7FFFFFFF, seekFromCurrent, -1},
        {17, -5, seekFromStart, 0},
        {17, -100, seekFromCurrent, 0},
        {17, static_cast<int32_t>(0x80000000), seekFromCurrent, 0},
        {17, 3, 7, 17},  // unknown mode: unchanged
    };
    void* file = memoryFileOpen("0");
    ASSERT_NE(file, nullptr);
    const int32_t size = static_cast<MemoryFile*>(file)->size;
    for (const Case& c : cases) {
        memoryFileSeek(file, c.from, seekFromStart);
        // Every case expects the seek to return the handle it was given.
        EXPECT_EQ(memoryFileSeek(file, c.offset, c.mode), file);
        EXPECT_EQ(memoryFileTell(file), c.expected < 0 ? size : c.expected)
            << "offset " << c.offset << " mode " << int{c.mode};
    }
    // A negative offset from the end counts back into the module.
    memoryFileSeek(file, -10, seekFromEnd);
    EXPECT_EQ(memoryFileTell(file), size - 10);
    memoryFileClose(file);
}

}  // namespace
