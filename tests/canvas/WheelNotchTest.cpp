/*
 * Checks that normaliseWheel turns an x11Notch delta of either sign into wheelNotchDelta with the
 * same sign, unless the wheel is smooth, and passes the other deltas tried here through unchanged.
 */
#include "canvas/WheelNotch.h"

#include "tests/canvas/CanvasTestKit.h"

#include <gtest/gtest.h>

using namespace canvaskit;

TEST(WheelNotch, MapsOnlyAnX11NotchToTheStandardNotch)
{
    struct Case
    {
        float delta;
        bool smooth;
        float expected;
    };
    for (const auto c :
         {Case{x11Notch, false, quill::wheelNotchDelta},
          Case{-x11Notch, false, -quill::wheelNotchDelta}, Case{x11Notch, true, x11Notch},
          Case{0.1f, false, 0.1f}, Case{quill::wheelNotchDelta, false, quill::wheelNotchDelta},
          Case{0.0f, false, 0.0f}})
    {
        SCOPED_TRACE(::testing::Message() << "delta " << c.delta << " smooth " << c.smooth);
        // The same delta goes through each axis in turn, with the other axis at zero.
        const auto vertical = quill::normaliseWheel(wheel(c.delta, 0.0f, c.smooth));
        EXPECT_EQ(vertical.deltaY, c.expected);
        const auto sideways = quill::normaliseWheel(wheel(0.0f, c.delta, c.smooth));
        EXPECT_EQ(sideways.deltaX, c.expected);
    }
}
