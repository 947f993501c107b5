// The show's timeline: which schedule row applies and its alpha at the turning
// points, the music stop in [84.5, 86), and the quit request from 94 s on.
#include "visuals/timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"
#include "visuals/show.h"

namespace {

using namespace visuals;

// Row 0 starts at 0, each later row starts exactly where the one before ends, and every row has a
// positive length.
TEST(TimelineTest, RowsCoverTheShowWithoutGapsInAscendingOrder) {
    ASSERT_GT(scheduleRowCount, 1u);
    EXPECT_EQ(schedule[0].fromSeconds, 0.0f);
    for (std::size_t i = 1; i < scheduleRowCount; ++i) {
        EXPECT_EQ(schedule[i].fromSeconds, schedule[i - 1].toSeconds) << "row " << i;
        EXPECT_LT(schedule[i].fromSeconds, schedule[i].toSeconds) << "row " << i;
    }
}

// A row that starts exactly at t is the one chosen, so the end of a fade belongs to the next row.
// Alpha is checked only for rows that show a slide or a backdrop.
TEST(TimelineTest, RowAndAlphaAtTheTurningPoints) {
    const struct {
        float t;
        float from;
        Backdrop backdrop;
        Slide slide;
        RowAction action;
        float alpha;
    } cases[] = {
        {0.0f, 0.0f, Backdrop::none, Slide::none, RowAction::none, 1.0f},
        {2.5f, 2.5f, Backdrop::none, Slide::credits, RowAction::none, 0.0f},  // fade-in starts at 0
        {3.25f, 2.5f, Backdrop::none, Slide::credits, RowAction::none, 0.5f},
        {4.0f, 4.0f, Backdrop::none, Slide::credits, RowAction::none, 1.0f},  // the fade's end is excluded
        {5.0f, 4.0f, Backdrop::none, Slide::credits, RowAction::none, 1.0f},
        {6.75f, 6.0f, Backdrop::none, Slide::credits, RowAction::none, 0.5f},
        {7.5f, 7.5f, Backdrop::none, Slide::presents, RowAction::none, 0.0f},
        {9.25f, 7.5f, Backdrop::none, Slide::presents, RowAction::none, 0.5f},  // the slow 3.5 s fade
        {11.0f, 11.0f, Backdrop::none, Slide::presents, RowAction::none, 1.0f},
        {19.0f, 19.0f, Backdrop::fadeIn, Slide::none, RowAction::none, 0.0f},
        {19.75f, 19.0f, Backdrop::fadeIn, Slide::none, RowAction::none, 0.5f},
        {20.5f, 20.5f, Backdrop::opaque, Slide::none, RowAction::none, 1.0f},
        {23.75f, 23.0f, Backdrop::opaque, Slide::poem1, RowAction::none, 0.5f},
        {48.25f, 47.5f, Backdrop::opaque, Slide::poem2, RowAction::none, 0.5f},
        {82.99f, 75.0f, Backdrop::opaque, Slide::poem5, RowAction::none, 1.0f},
        {83.0f, 83.0f, Backdrop::fadeOut, Slide::poem5, RowAction::none, 1.0f},
        {83.75f, 83.0f, Backdrop::fadeOut, Slide::poem5, RowAction::none, 0.5f},
        {84.5f, 84.5f, Backdrop::none, Slide::closing, RowAction::stopMusic, 0.0f},
        {91.5f, 91.0f, Backdrop::none, Slide::closing, RowAction::none, 0.5f},  // the 1 s fade-out
        {92.0f, 92.0f, Backdrop::none, Slide::none, RowAction::none, 1.0f},
        {93.99f, 92.0f, Backdrop::none, Slide::none, RowAction::none, 1.0f},
        {94.0f, 94.0f, Backdrop::none, Slide::none, RowAction::quit, 1.0f},
        {1000.0f, 94.0f, Backdrop::none, Slide::none, RowAction::quit, 1.0f},
    };
    for (const auto& c : cases) {
        const ScheduleRow& row = scheduleRowAt(c.t);
        EXPECT_EQ(row.fromSeconds, c.from) << "t = " << c.t;
        EXPECT_EQ(row.backdrop, c.backdrop) << "t = " << c.t;
        EXPECT_EQ(row.slide, c.slide) << "t = " << c.t;
        EXPECT_EQ(row.action, c.action) << "t = " << c.t;
        if (row.slide != Slide::none || row.backdrop != Backdrop::none) {
            EXPECT_FLOAT_EQ(rowAlpha(row, c.t), c.alpha) << "t = " << c.t;
        }
    }
}

TEST(TimelineTest, TheLastPoemSlideFadesWithTheBackdrop) {
    const ScheduleRow& row = scheduleRowAt(83.5f);
    EXPECT_EQ(row.fade, SlideFade::shared);
    // The shared fade runs over 83..84.5, so alpha at 83.5 is 1 − 0.5/1.5.
    EXPECT_FLOAT_EQ(rowAlpha(row, 83.5f), 1.0f - 0.5f / 1.5f);
}

// ramp is (t − from) / (to − from) in float and is not clamped: at 1 in 2..4 it gives (1 − 2) / 2
// = −0.5. EXPECT_EQ checks for bit-identical results.
TEST(TimelineTest, RampIsUnclampedAndInSinglePrecision) {
    const struct { float t, from, to, expected; } cases[] = {
        {2.5f, 2.5f, 4.0f, 0.0f},
        {4.0f, 2.5f, 4.0f, 1.0f},
        {3.0f, 2.5f, 4.0f, 0.5f / 1.5f},
        {1.0f, 2.0f, 4.0f, -0.5f},
        {9.0f, 7.5f, 11.0f, 1.5f / 3.5f},
        {5.0f, 2.5f, 4.0f, 2.5f / 1.5f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ramp(c.t, c.from, c.to), c.expected) << c.t << " in " << c.from << ".." << c.to;
    }
}

// The first call runs the stopper with its context, sets musicStopped and returns true. Later
// calls return false without calling it, which the count of 1 confirms.
TEST(TimelineTest, StopMusicOnceStopsOnlyTheFirstTime) {
    Show show;
    int stops = 0;
    show.musicStopper = [](void* context) { ++*static_cast<int*>(context); };
    show.musicStopperContext = &stops;
    EXPECT_TRUE(show.stopMusicOnce());
    EXPECT_TRUE(show.musicStopped);
    EXPECT_FALSE(show.stopMusicOnce());
    EXPECT_FALSE(show.stopMusicOnce());
    EXPECT_EQ(stops, 1);
}

// Frames drawn with no GL context current: the drawing has no effect, but the
// schedule's actions still run, as they must when the context could not be made.
class ContextlessFramesTest : public ::testing::Test {
protected:
    // Messages left by an earlier test are drained first, so a quit posted before this test is not
    // counted.
    void SetUp() override { drainQueue(); }
    // Reports whether any quit was among the messages it emptied from the queue.
    static bool drainQueue() {
        bool sawQuit = false;
        platform::WindowMessage message;
        while (platform::peekMessage(message)) sawQuit |= message.kind == platform::MessageKind::quit;
        return sawQuit;
    }
    Show show;
};

// One Show serves every case, with musicStopped reset first. The stop happens only when a drawn
// frame falls within [84.5, 86): jumping from 84.4 to 86 or from 10 to 90 never draws one.
TEST_F(ContextlessFramesTest, MusicStopsInTheFirstFrameOfItsIntervalUnlessAStallSkipsIt) {
    const struct { std::vector<float> frames; bool stopped; } cases[] = {
        {{84.0f, 84.49f}, false},
        {{84.0f, 84.5f}, true},
        {{84.4f, 85.99f}, true},
        {{84.4f, 86.0f}, false},   // a stall across the whole interval skips the stop
        {{10.0f, 90.0f}, false},
        {{5.0f}, false},           // an early quit never stops the music
    };
    for (const auto& c : cases) {
        show.musicStopped = false;
        for (float t : c.frames) show.drawFrame(t);
        EXPECT_EQ(show.musicStopped, c.stopped) << "last frame at " << c.frames.back();
    }
}

// A quit message is posted on each frame at 94 s or later, and drained after each one. At 93.99 s,
// nothing is posted.
TEST_F(ContextlessFramesTest, QuitRequestedInEveryFrameFrom94Seconds) {
    const struct { float t; bool quit; } cases[] = {
        {93.99f, false}, {94.0f, true}, {95.0f, true}, {500.0f, true},
    };
    for (const auto& c : cases) {
        show.drawFrame(c.t);
        EXPECT_EQ(drainQueue(), c.quit) << "t = " << c.t;
    }
}

TEST_F(ContextlessFramesTest, RenderFrameAdvancesTheShowTimeByTheClock) {
    show.showTime = 10.0f;
    show.clock.restart();
    show.renderFrame();
    show.renderFrame();  // its step includes the first frame's millisecond of sleep
    const float afterOne = show.showTime;
    // The lower bound is the millisecond of sleep. The upper bound only rules out a step in
    // seconds gone astray.
    EXPECT_GT(afterOne, 10.0009f);
    EXPECT_LT(afterOne, 20.0f);
    show.clock.scaledFrequency = 0.0f;  // no counter: time stands still
    show.renderFrame();
    EXPECT_EQ(show.showTime, afterOne);
}

}  // namespace
