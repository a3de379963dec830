// The hero's shared tempo geometry: the reference tempo, tempo to arc angle and the arc's paths.

#include "hero/HeroTempo.h"

#include "processor/DisplayTelemetry.h"
#include "tests/hero/FieldArcEnds.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Pins down the functions that turn a tempo into a place on the arc. A published tempo becomes a
// usable reference, a tempo and its reference become an angle, and two angles become a path of
// short straight lines. The tests are tables of inputs with results worked out beforehand, and no
// component is involved. Angles are in radians; this one, half of pi, is the top of the arc, where
// the reference tempo sits.
constexpr float top = 1.5707964f;
using quill::testing::fastEnd;
using quill::testing::infinityF;
using quill::testing::notANumberF;
using quill::testing::slowEnd;

// The vertices of a path, in order.
std::vector<juce::Point<float>> vertices(const juce::Path& path)
{
    // x1 and y1 are the end point of a move or a line. For a curve they would be a control point,
    // so this helper suits only paths made of straight lines.
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(path); it.next();)
        points.push_back({it.x1, it.y1});
    return points;
}
} // namespace

TEST(HeroTempo, ReferenceTempoIsTheDisplaysAboveOneBpmElse120)
{
    struct Case
    {
        float published, expected;
    };
    // The limit is strict: 1.01 is kept but exactly 1 falls back to 120. NaN and infinity fall
    // back too, so later divisions and logarithms get a finite reference.
    for (const auto& c : {Case{120.0f, 120.0f}, Case{97.5f, 97.5f}, Case{1.01f, 1.01f},
                          Case{1.0f, 120.0f}, Case{0.0f, 120.0f}, Case{-40.0f, 120.0f},
                          Case{notANumberF, 120.0f}, Case{infinityF, 120.0f}})
    {
        SCOPED_TRACE(c.published);
        DisplayTelemetry display;
        display.referenceBpm.store(c.published);
        EXPECT_EQ(quill::heroReferenceTempo(display), c.expected);
    }
}

TEST(HeroTempo, TempoToArcAngleIsLogarithmicWithinAnOctaveEachWay)
{
    struct Case
    {
        float tempo, reference, angle;
    };
    // The angle is the top minus 1.32645 * log2(tempo / reference). For 90 at 120, log2(0.75) =
    // -0.415, which gives 1.5708 + 0.5505 = 2.1213. Slower tempos therefore have the larger
    // angles.
    for (const auto& c : {
             Case{120.0f, 120.0f, top}, Case{60.0f, 120.0f, slowEnd}, Case{240.0f, 120.0f, fastEnd},
             Case{90.0f, 120.0f, 2.1213f}, Case{150.0f, 120.0f, 1.1437f},
             Case{120.0f * std::exp2(1.0f / 3.0f), 120.0f, top - 0.44215f},
             Case{30.0f, 120.0f, slowEnd},       // past an octave: held at the end
             Case{1000.0f, 120.0f, fastEnd},     //
             Case{0.0f, 120.0f, slowEnd},        // tempos count as at least 1 BPM
             Case{notANumberF, 120.0f, slowEnd}, //
             Case{3.0f, 0.5f, fastEnd},          // a reference below 1 counts as 1
             Case{100.0f, 100.0f, top},          // any reference sits at the top
         })
    {
        SCOPED_TRACE(testing::Message() << c.tempo << " at " << c.reference);
        EXPECT_NEAR(quill::tempoToArcAngle(c.tempo, c.reference), c.angle, 1e-4f);
    }
    // Exact comparisons: the top and both ends must not be off by even a rounding error.
    EXPECT_EQ(quill::tempoToArcAngle(120.0f, 120.0f), top);
    EXPECT_EQ(quill::tempoToArcAngle(60.0f, 120.0f), slowEnd);
    EXPECT_EQ(quill::tempoToArcAngle(240.0f, 120.0f), fastEnd);
}

TEST(HeroTempo, ArcPathTakesAtMost0026RadPerSegmentBetween2And220)
{
    struct Case
    {
        float from, to, offset;
        int segments; // 0: empty
    };
    // Segments are the sweep divided by 0.026, rounded up and held between 2 and 220: 0.5 / 0.026
    // = 19.2 gives 20, and 12 / 0.026 = 461 is cut to 220. A sweep of 0.00009 yields an empty
    // path.
    for (const auto& c :
         {Case{1.0f, 1.0f, 0.0f, 0}, Case{1.0f, 1.00009f, 0.0f, 0}, Case{1.0f, 1.0002f, 0.0f, 2},
          Case{1.0f, 1.05f, 0.0f, 2}, Case{1.0f, 1.1f, 44.0f, 4}, Case{slowEnd, fastEnd, 0.0f, 103},
          Case{top, top - 0.5f, 0.0f, 20}, Case{0.0f, 12.0f, 0.0f, 220}})
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        const auto path = quill::arcPath(c.from, c.to, c.offset);
        const auto points = vertices(path);
        if (c.segments == 0)
        {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        ASSERT_EQ(static_cast<int>(points.size()), c.segments + 1);
        // The offset moves the arc outward from its radius of 258, so 44 gives 302.
        const float r = 258.0f + c.offset;
        EXPECT_LT(points.front().getDistanceFrom(quill::arcPoint(c.from, r)), 1e-3f);
        EXPECT_LT(points.back().getDistanceFrom(quill::arcPoint(c.to, r)), 1e-3f);
        for (const auto& p : points)
            EXPECT_NEAR(p.getDistanceFrom({550.0f, 356.0f}), r, 1e-3f);
    }
    // The centre is (550, 356) and y grows downward, so the top lies at 356 - 258 = 98.
    EXPECT_EQ(quill::arcPoint(top, 258.0f), juce::Point<float>(550.0f, 98.0f));
}
