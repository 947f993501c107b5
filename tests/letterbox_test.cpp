// The show's rectangle on a surface of another shape: centred, as large as
// fits, the bars split evenly, the exact fit left whole.
#include "visuals/letterbox.h"

#include <gtest/gtest.h>

namespace {

using visuals::letterbox;
using visuals::ViewportRect;

TEST(Letterbox, FitsTheAspectCentredBetweenBars) {
    struct Case {
        int32_t surfaceWidth, surfaceHeight, aspectWidth, aspectHeight;
        ViewportRect expected;
    };
    const Case cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},         // the mode itself: no bars
        {1600, 1200, 640, 480, {0, 0, 1600, 1200}},     // same shape, larger
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},     // 5:4 screen: bars above and below
        {1920, 1080, 1024, 768, {240, 0, 1440, 1080}},  // 16:9 screen: bars at the sides
        {1280, 1024, 1280, 1024, {0, 0, 1280, 1024}},
        {1366, 768, 800, 600, {171, 0, 1024, 768}},     // odd leftover: the extra column on the right
        {1001, 1000, 800, 600, {0, 124, 1001, 751}},    // 750.75 rows round to 751, the odd row above
        {0, 0, 800, 600, {0, 0, 0, 0}},                 // a minimised window
        {800, 600, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.surfaceWidth << "x" << c.surfaceHeight << " at " << c.aspectWidth
                                        << ":" << c.aspectHeight);
        const ViewportRect r = letterbox(c.surfaceWidth, c.surfaceHeight, c.aspectWidth, c.aspectHeight);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

}  // namespace
