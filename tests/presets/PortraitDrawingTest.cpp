/*
 * Checks how portraits and pack strips are drawn, in two ways. Where a function returns a path, a
 * width or a rectangle, the tests compare it with values worked out by hand; where it paints, they
 * draw on a transparent image and read single pixels. The strip tests also follow a portrait into
 * the strip: which ones are accepted, how they are scaled to their peak and thinned out, and where
 * their points land in the box.
 */
#include "presets/PortraitDrawing.h"

#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

using quill::MiniPortrait;

namespace
{
juce::Image blankImage(int width, int height)
{
    // The last argument clears the image to transparent, so any pixel with a non-zero alpha was
    // painted by the code under test.
    juce::Image image(juce::Image::ARGB, width, height, true);
    return image;
}

quill::PresetPreview validPreview(std::vector<float> portrait, int intensity = 0)
{
    quill::PresetPreview preview;
    preview.portrait = std::move(portrait);
    preview.valid = true;
    preview.intensity = intensity;
    preview.latencyMs = 120.0;
    return preview;
}

// Magnitudes climb to 1 at the last value with alternating signs: ramp(4) gives 0.25, -0.5, 0.75,
// -1. Every value is distinct, so a sample taken at the wrong index shows, and the peak is always
// the last value.
std::vector<float> ramp(int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<float>(i + 1) / static_cast<float>(count) *
                         (i % 2 == 0 ? 1.0f : -1.0f));
    return values;
}

// Rows of the image with any painted pixel.
std::vector<int> paintedRows(const juce::Image& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                rows.push_back(y);
                // One painted pixel is enough, so each row is listed once, in ascending order.
                break;
            }
    return rows;
}
} // namespace

TEST(IntensityColour, HoldsItsRangeToTheFirstAndLastColours)
{
    const auto& colours = quill::palette::intensityColours;
    struct Case
    {
        int intensity;
        juce::Colour colour;
    };
    // Values outside 0 to 4 take the nearest end: -3 gives the first colour and 9 the last.
    for (const Case c :
         {Case{-3, colours[0]}, Case{0, colours[0]}, Case{1, colours[1]}, Case{2, colours[2]},
          Case{3, colours[3]}, Case{4, colours[4]}, Case{9, colours[4]}})
    {
        SCOPED_TRACE(c.intensity);
        EXPECT_EQ(quill::intensityColour(c.intensity), c.colour);
    }
}

TEST(PaintPortrait, DrawsOnlyTheCentreLineWithoutAPortrait)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<float> area;
        int centreRow;
    };
    // The centre line snaps to the nearest whole row: 0.3 + 20 = 20.3 goes to row 20, and 0.7 + 20
    // = 20.7 to row 21.
    for (const Case c : {Case{"centre 20.3", {5.0f, 0.3f, 60.0f, 40.0f}, 20},
                         Case{"centre 20.7", {5.0f, 0.7f, 60.0f, 40.0f}, 21}})
    {
        SCOPED_TRACE(c.what);
        // Two ways to have no portrait: a default preview, and one marked valid that holds no
        // values.
        for (const auto& preview : {quill::PresetPreview{}, validPreview({})})
        {
            auto image = blankImage(70, 42);
            {
                juce::Graphics g(image);
                quill::paintPortrait(g, c.area, preview, 1.15f);
            }
            EXPECT_EQ(paintedRows(image), std::vector<int>{c.centreRow});
            // An exact colour match shows the line fills its row instead of being blended across
            // two. The area covers x 5 to 64, so both ends are painted and x 4 is not.
            EXPECT_EQ(image.getPixelAt(5, c.centreRow), quill::palette::outline);
            EXPECT_EQ(image.getPixelAt(64, c.centreRow), quill::palette::outline);
            EXPECT_EQ(image.getPixelAt(4, c.centreRow).getAlpha(), 0);
        }
    }

    // A valid portrait of a preview marked invalid is not drawn either.
    auto invalid = validPreview({1.0f, -1.0f});
    invalid.valid = false;
    auto image = blankImage(70, 42);
    {
        juce::Graphics g(image);
        quill::paintPortrait(g, {5.0f, 0.3f, 60.0f, 40.0f}, invalid, 1.15f);
    }
    EXPECT_EQ(paintedRows(image), std::vector<int>{20});
}

TEST(PortraitPath, ScalesToTheLargerOfThePeakAndTheFloor)
{
    const juce::Rectangle<float> area(10.0f, 20.0f, 100.0f, 50.0f); // centre 45, swing 21
    struct Case
    {
        const char* what;
        std::vector<float> values;
        float top, bottom;
    };
    // The offset from the centre is 21 * value / max(peak, 0.04). For {0.5, -0.25} the low step is
    // 21 * 0.25 / 0.5 = 10.5 below 45, so 55.5; for 0.01 it is 21 * 0.01 / 0.04 = 5.25 above, so
    // 39.75. The floor also keeps an all-zero portrait from dividing by zero.
    const Case cases[] = {
        {"full swing", {1.0f, -1.0f}, 24.0f, 66.0f},
        {"scaled to its peak", {0.5f, -0.25f}, 24.0f, 55.5f},
        {"nearly flat stays nearly flat", {0.01f, 0.01f, 0.01f}, 39.75f, 39.75f},
        {"flat", {0.0f, 0.0f}, 45.0f, 45.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto bounds = quill::portraitPath(area, c.values).getBounds();
        // The path spans the full width of the area whatever the number of values.
        EXPECT_FLOAT_EQ(bounds.getX(), 10.0f);
        EXPECT_FLOAT_EQ(bounds.getRight(), 110.0f);
        EXPECT_NEAR(bounds.getY(), c.top, 1.0e-4);
        EXPECT_NEAR(bounds.getBottom(), c.bottom, 1.0e-4);
    }
    EXPECT_TRUE(quill::portraitPath(area, {}).isEmpty());
}

TEST(PaintPortrait, StrokesTheStairsInTheIntensityColour)
{
    auto image = blankImage(100, 50);
    {
        juce::Graphics g(image);
        quill::paintPortrait(g, {0.0f, 0.0f, 100.0f, 50.0f}, validPreview({1.0f, -1.0f}, 4), 3.0f);
    }
    // Step 0 at 25 - 21 = 4 on the left half, step 1 at 46 on the right half.
    const auto expected = quill::intensityColour(4).withAlpha(0.88f);
    // 0.88 * 255 = 224.4, which is stored as 224, or 0xe0.
    EXPECT_EQ(expected.getAlpha(), 0xe0);
    // Both points lie mid-step, away from the riser at x 50. The line is 3 thick, so around y 4 it
    // covers 2.5 to 5.5 and fills row 4 completely; a thinner line could leave partial alpha
    // there.
    for (const auto& [x, y] : {std::pair{25, 4}, std::pair{75, 46}})
    {
        SCOPED_TRACE(x);
        const auto pixel = image.getPixelAt(x, y);
        EXPECT_EQ(pixel.getAlpha(), 0xe0);
        // ARGB images store colours multiplied by their alpha, so reading one back can be off by a
        // rounding step.
        EXPECT_NEAR(pixel.getRed(), expected.getRed(), 1);
        EXPECT_NEAR(pixel.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR(pixel.getBlue(), expected.getBlue(), 1);
    }
    // Below the left step nothing is painted: the stairs are stroked, not filled.
    EXPECT_EQ(image.getPixelAt(25, 46).getAlpha(), 0);
}

TEST(PortraitStrip, TakesUpToFourteenQualifyingPortraits)
{
    struct Case
    {
        const char* what;
        std::vector<float> portrait;
        bool added;
    };
    // A portrait needs at least two values and a peak of 0.0001 or more; the floor itself still
    // counts.
    const Case cases[] = {
        {"one value", {0.5f}, false},
        {"flatter than the floor", {0.00009f, -0.00009f}, false},
        {"just at the floor", {0.0001f, 0.0f}, true},
        {"two values", {0.5f, -0.25f}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<MiniPortrait> strip;
        quill::addPortraitToStrip(strip, c.portrait);
        EXPECT_EQ(strip.size(), c.added ? 1u : 0u);
    }

    std::vector<MiniPortrait> strip;
    // Fifteen offers for fourteen places: the last one is dropped and pushes nothing out.
    for (int i = 0; i < 15; ++i)
        quill::addPortraitToStrip(strip, {static_cast<float>(i + 1), 0.0f});
    ASSERT_EQ(strip.size(), 14u);
    quill::addPortraitToStrip(strip, {0.5f, -0.25f});
    EXPECT_EQ(strip.size(), 14u);
    // Strips keep values divided by their peak, so every {i + 1, 0} is stored as {1, 0}. The late
    // {0.5, -0.25} would be {1, -0.5}, which must not have replaced the first entry.
    EXPECT_EQ(strip.front().values, (std::vector<float>{1.0f, 0.0f}));
}

TEST(PortraitStrip, KeepsShortPortraitsWholeAndSamplesLongOnesAtStepCentres)
{
    struct Case
    {
        int count;
        bool stepped;
        int values;
    };
    // Up to 96 values are kept whole and drawn as steps; from 97 on, 96 samples are taken and
    // drawn as a polyline.
    for (const Case c :
         {Case{2, true, 2}, Case{96, true, 96}, Case{97, false, 96}, Case{768, false, 96}})
    {
        SCOPED_TRACE(c.count);
        const auto portrait = ramp(c.count);
        std::vector<MiniPortrait> strip;
        quill::addPortraitToStrip(strip, portrait);
        ASSERT_EQ(strip.size(), 1u);
        EXPECT_EQ(strip[0].stepped, c.stepped);
        ASSERT_EQ(strip[0].values.size(), static_cast<std::size_t>(c.values));

        // The peak is that of the whole portrait, not of the samples. With 768 values the last
        // sample is index 764, so the strip's largest magnitude is 765/768, a little under 1.
        const float peak = std::abs(portrait.back());
        for (int k = 0; k < c.values; ++k)
        {
            // Picks the value under the centre of each of the equal slots: for 768 values these
            // are indices 4, 12, 20 and so on. With 96 or fewer the formula gives j = k, so one
            // check serves both kinds.
            const auto j = static_cast<std::size_t>(std::floor(c.count * (k + 0.5) / c.values));
            EXPECT_FLOAT_EQ(strip[0].values[static_cast<std::size_t>(k)], portrait[j] / peak);
        }
    }
}

TEST(PortraitStrip, DrawsTheLeadEntryBolderAndEveryLineWiderAboveThirtySixPixels)
{
    struct Case
    {
        float height;
        bool first;
        float width;
    };
    // The threshold is exclusive: a height of 36 still gets the thin lines and 37 the wide ones.
    for (const Case c :
         {Case{36.0f, true, 1.15f}, Case{37.0f, true, 1.6f}, Case{36.0f, false, 0.8f},
          Case{37.0f, false, 1.0f}, Case{16.0f, true, 1.15f}})
    {
        SCOPED_TRACE(c.height);
        EXPECT_FLOAT_EQ(quill::stripLineWidth(c.height, c.first), c.width);
    }
}

TEST(PortraitStrip, PlacesStepsAndPolylinesInsideTheInnerArea)
{
    const juce::Rectangle<float> box(0.0f, 0.0f, 100.0f, 50.0f);
    const auto inner = quill::stripInnerArea(box);
    // The box is inset by 9 on each side: 100 - 18 = 82 and 50 - 18 = 32. In the 4 x 4 box an
    // inset of 3 would leave -2, so the size stops at 0.
    EXPECT_EQ(inner, juce::Rectangle<float>(9.0f, 9.0f, 82.0f, 32.0f));
    EXPECT_EQ(quill::stripInnerArea({0.0f, 0.0f, 4.0f, 4.0f}),
              juce::Rectangle<float>(3.0f, 3.0f, 0.0f, 0.0f));

    // Magnitude 1 reaches the inner edges; both kinds span the inner width.
    for (const bool stepped : {true, false})
    {
        SCOPED_TRACE(stepped);
        // The values 1 and -1 make the path touch both the top and the bottom edge, so its bounds
        // can be compared with the whole inner area.
        const MiniPortrait entry{{1.0f, -1.0f, 0.5f, 0.0f}, stepped};
        const auto path = quill::stripEntryPath(inner, entry);
        EXPECT_EQ(path.getBounds(), inner);
    }

    // The polyline passes through step centres: the first point is (inner x, y0), the second the
    // centre of step 0.
    const MiniPortrait polyline{{1.0f, -1.0f}, false};
    const auto path = quill::stripEntryPath(inner, polyline);
    juce::Path::Iterator it(path);
    std::vector<juce::Point<float>> points;
    while (it.next())
        points.emplace_back(it.x1, it.y1);
    // Two values give four points: one at each step centre and one at each edge, where the line
    // runs level with its nearest step.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], juce::Point<float>(9.0f, 9.0f));
    // Each step is 82 / 2 = 41 wide, so the centres lie at 9 + 20.5 = 29.5 and 9 + 61.5 = 70.5.
    EXPECT_EQ(points[1], juce::Point<float>(29.5f, 9.0f));
    EXPECT_EQ(points[2], juce::Point<float>(70.5f, 41.0f));
    EXPECT_EQ(points[3], juce::Point<float>(91.0f, 41.0f));
}

TEST(PortraitStrip, DrawsAnEmptyStripAsItsBoxOutlineAndCentreLine)
{
    const auto paint = [](bool active)
    {
        auto image = blankImage(100, 50);
        juce::Graphics g(image);
        // The colour's own alpha is ignored.
        quill::paintPortraitStrip({}, g, {0.0f, 0.0f, 100.0f, 50.0f}, juce::Colour(0x40ff0000),
                                  active);
        return image;
    };
    const auto active = paint(true);
    const auto quiet = paint(false);

    // The centre line runs across the inner area (x 9..91) on row 25 only.
    EXPECT_GT(active.getPixelAt(50, 25).getRed(), active.getPixelAt(50, 24).getRed() + 20);
    EXPECT_GT(active.getPixelAt(50, 25).getRed(), active.getPixelAt(50, 26).getRed() + 20);
    // x 5 is inside the box but left of the inner area, so row 25 shows only the box's face there,
    // like the row above.
    EXPECT_NEAR(active.getPixelAt(5, 25).getRed(), active.getPixelAt(5, 24).getRed(), 2);

    // Box and outline, stronger when active; the corners are rounded off.
    EXPECT_GT(active.getPixelAt(50, 0).getRed(), quiet.getPixelAt(50, 0).getRed());
    // This point is off both the outline and the centre line, so it compares the box's fill alone.
    EXPECT_GT(active.getPixelAt(20, 10).getRed(), quiet.getPixelAt(20, 10).getRed());
    EXPECT_EQ(active.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_GT(active.getPixelAt(50, 1).getAlpha(), 0);
}

TEST(PortraitLines, JoinRoundWhereStepsAreWideEnoughOnTheDeviceToShowIt)
{
    struct Case
    {
        float stepPixels;
        juce::PathStrokeType::JointStyle joint;
    };
    // The limit of 2 device pixels belongs to the round side; just below it, at 1.99, the joints
    // are mitred.
    for (const Case c :
         {Case{40.0f, juce::PathStrokeType::curved}, Case{2.0f, juce::PathStrokeType::curved},
          Case{1.99f, juce::PathStrokeType::mitered}, Case{0.1f, juce::PathStrokeType::mitered}})
    {
        SCOPED_TRACE(c.stepPixels);
        EXPECT_EQ(quill::portraitJointStyle(c.stepPixels), c.joint);
    }
}
