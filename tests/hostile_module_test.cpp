// What a hostile module can cost: the heap a load takes at its peak, against
// the size of the file, and that playing it finishes. Its own executable: it
// counts every block of operator new in the process.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "music/player.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/hostile_modules.h"

namespace {
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void noteAllocated(void* block) {
    if (block == nullptr) return;
    const size_t now = liveBytes.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}
void noteFreed(void* block) {
    if (block != nullptr) liveBytes.fetch_sub(malloc_usable_size(block));
}
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    noteAllocated(block);
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* block = std::malloc(size == 0 ? 1 : size);
    noteAllocated(block);
    return block;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The replaced operator new takes its blocks from malloc, so free is the match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    noteFreed(block);
    std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace {

using SongPtr = std::unique_ptr<music::Song>;

// Each class costs at most a fixed megabyte, eight times its size and what
// the format itself allows beyond that.
TEST(HostileModules, CostMemoryInProportionToTheirSizeAndPlayToTheEnd) {
    constexpr size_t fixedBytes = size_t(1) << 20;
    for (const xmwriter::HostileModule& hostile : xmwriter::hostileModules()) {
        SCOPED_TRACE(hostile.name);
        const size_t bound = fixedBytes + 8 * hostile.bytes.size() + hostile.fixedBytes;
        const size_t before = liveBytes.load();
        peakBytes.store(before);
        music::LoadError error;
        SongPtr song = moduleio::loadSongFromBytes(hostile.bytes, nullptr, &error);
        ASSERT_TRUE(song) << error.message;
        EXPECT_LE(peakBytes.load() - before, bound) << "a file of " << hostile.bytes.size() << " bytes";
        // Ten seconds of it: a per-frame cost that grew with the step would make
        // this pass take hours.
        music::Player player(*song);
        std::vector<int16_t> pcm(size_t(music::defaultMixRate) * 2);
        for (int second = 0; second < 10; ++second) player.render(pcm.data(), music::defaultMixRate);
    }
}

}  // namespace
