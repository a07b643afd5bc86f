#include <gtest/gtest.h>

#include "platform/FrameSize.h"

// A frame begins at the window's drawable size; a window with no drawable
// area (minimised, or a size event of zero height) keeps the last size.
TEST(FrameSize, FollowsTheDrawableSizeUnlessItIsEmpty) {
    struct Case {
        int drawableWidth;
        int drawableHeight;
        FrameSize expected;
    };
    const FrameSize current{640, 480};
    const Case cases[] = {
        {640, 480, {640, 480}}, {1000, 500, {1000, 500}}, {1, 1, {1, 1}},
        {0, 500, {640, 480}},   {1000, 0, {640, 480}},    {0, 0, {640, 480}},
        {-1, 500, {640, 480}},
    };
    for (const Case& c : cases) {
        const FrameSize size = FrameSizeAtBegin(c.drawableWidth, c.drawableHeight, current);
        EXPECT_EQ(size.width, c.expected.width) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(size.height, c.expected.height) << c.drawableWidth << "x" << c.drawableHeight;
    }
}
