/*
 * Checks that a cell packs into five bytes and that the empty sample has no data, no length and no
 * loop.
 */
#include "music/channel.h"
#include "music/song.h"

#include <gtest/gtest.h>

namespace {

TEST(SongModel, CellsAreFiveBytesAndTheEmptySampleIsSilent) {
    EXPECT_EQ(sizeof(music::Cell), 5u);
    EXPECT_EQ(music::emptySample.data, nullptr);
    EXPECT_EQ(music::emptySample.length, 0u);
    EXPECT_EQ(music::emptySample.loopType, 0);
}

}  // namespace
