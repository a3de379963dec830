#include "look/PictureTiles.h"
#include "look/KeptComponentPicture.h"
#include "look/NearestJoin.h"

#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace
{
juce::Image tilesCanvas(int width, int height, juce::Colour background)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), background);
    return image;
}

// Clips a paint is held to, in units of a 160 x 100 area: one rectangle, several small ones
// apart (as a repaint of a few moving parts gives), pieces that touch, none.
struct TilesClip
{
    const char* name;
    std::vector<juce::Rectangle<int>> rectangles;
};

const std::vector<TilesClip>& tilesClips()
{
    static const std::vector<TilesClip> clips{
        {"the whole", {{0, 0, 160, 100}}},
        {"scattered", {{3, 5, 9, 7}, {40, 38, 31, 17}, {101, 2, 11, 90}, {150, 90, 10, 10}}},
        {"touching", {{20, 20, 40, 10}, {20, 30, 17, 30}, {37, 30, 23, 5}}},
        {"a sliver", {{63, 0, 1, 100}}},
    };
    return clips;
}

juce::RectangleList<int> tilesClipList(const TilesClip& clip)
{
    juce::RectangleList<int> list;
    for (const auto& r : clip.rectangles)
        list.add(r);
    return list;
}
} // namespace

// Copied in tiles, a picture leaves every pixel as its whole copy does, whatever the clip, the
// scale and where the origin falls (on a whole device pixel or between two, as a component at
// design y 46 does at 1.25 device pixels a unit); only tiles that hold something are marked. The
// whole copy lands pixel for pixel on whole device pixels, never resampled.
TEST(PictureTiles, CopiesAsTheWholePictureDoesThroughAnyClip)
{
    struct Place
    {
        float scale;
        juce::Point<int> origin; // units
    };
    for (const auto& [scale, origin] :
         {Place{1.0f, {}}, Place{2.0f, {}}, Place{1.25f, {7, 46}}, Place{0.9f, {3, 5}}})
    {
        const int w = juce::roundToInt(160.0f * scale), h = juce::roundToInt(100.0f * scale);
        // A soft disc, a slanting line and a hairline in a picture smaller than the area, mostly
        // clear, and single pixels on the first and last rows and columns of tiles, where a copy
        // held to what each tile holds starts and ends.
        juce::Image picture(juce::Image::ARGB, w - 10, h - 6, true, juce::SoftwareImageType());
        {
            juce::Graphics g(picture);
            g.setColour(juce::Colour(0xc0ff8020));
            g.fillEllipse(0.55f * static_cast<float>(w), 0.2f * static_cast<float>(h),
                          0.25f * static_cast<float>(w), 0.4f * static_cast<float>(h));
            g.setColour(juce::Colour(0x7020c0ff));
            g.drawLine(2.0f, static_cast<float>(h) - 20.0f, 0.4f * static_cast<float>(w), 30.0f,
                       1.5f);
            g.drawHorizontalLine(juce::roundToInt(0.8f * static_cast<float>(h)), 20.0f,
                                 0.9f * static_cast<float>(w));
        }
        constexpr int tile = quill::PictureTiles::tileSize;
        for (const auto& [x, y] : {std::pair{tile - 1, tile}, std::pair{2 * tile, 3 * tile - 1},
                                   std::pair{5 * tile - 1, 5 * tile - 1}, std::pair{6 * tile, 0}})
            picture.setPixelAt(x, y, juce::Colour(0xe0f0d0b0));
        quill::PictureTiles tiles;
        tiles.measure(picture);
        EXPECT_TRUE(tiles.holdsAnything());
        EXPECT_FALSE(tiles.holdsTileAt(picture.getWidth() - 1, 0)); // the clear top right
        EXPECT_TRUE(tiles.holdsTileAt(juce::roundToInt(0.67f * static_cast<float>(w)),
                                      juce::roundToInt(0.4f * static_cast<float>(h))));

        const juce::Point<int> at{juce::roundToInt(4.0f * scale), juce::roundToInt(2.0f * scale)};
        const auto canvasWidth = w + juce::roundToInt(static_cast<float>(origin.x) * scale) + 1;
        const auto canvasHeight = h + juce::roundToInt(static_cast<float>(origin.y) * scale) + 1;
        for (const auto& clip : tilesClips())
            for (const auto background :
                 {juce::Colours::transparentBlack, juce::Colour(0xff203040)})
            {
                SCOPED_TRACE(juce::String(clip.name) + ", scale " + juce::String(scale) +
                             ", origin " + origin.toString());
                auto whole = tilesCanvas(canvasWidth, canvasHeight, background);
                auto tiled = tilesCanvas(canvasWidth, canvasHeight, background);
                juce::Point<int> anchor; // of the grid, in the canvas's pixels
                for (auto* target : {&whole, &tiled})
                {
                    juce::Graphics g(*target);
                    g.addTransform(juce::AffineTransform::scale(scale));
                    g.setOrigin(origin);
                    g.reduceClipRegion(tilesClipList(clip));
                    const quill::DeviceGrid grid(g);
                    anchor = grid.anchorPixel();
                    if (target == &whole)
                        grid.copy(g, picture, at);
                    else
                        tiles.draw(g, grid, picture, at);
                }
                EXPECT_EQ(quill::testing::differingPixels(whole, tiled), 0);
                if (clip.rectangles.front().getWidth() == 160 &&
                    background == juce::Colours::transparentBlack)
                {
                    // Over nothing, the copy is the picture itself.
                    const auto topLeft = anchor + at;
                    int differing = 0;
                    for (int y = 0; y < picture.getHeight(); ++y)
                        for (int x = 0; x < picture.getWidth(); ++x)
                            differing += picture.getPixelAt(x, y) !=
                                                 whole.getPixelAt(topLeft.x + x, topLeft.y + y)
                                             ? 1
                                             : 0;
                    EXPECT_EQ(differing, 0);
                }
            }
    }
}

// A picture marked again where it changed copies its new pixels there; a clear picture holds
// nothing.
TEST(PictureTiles, MeasuresAgainOnlyWhereAsked)
{
    juce::Image picture(juce::Image::ARGB, 100, 70, true, juce::SoftwareImageType());
    quill::PictureTiles tiles;
    tiles.measure(picture);
    EXPECT_FALSE(tiles.holdsAnything());

    picture.setPixelAt(70, 40, juce::Colours::white);
    picture.setPixelAt(5, 5, juce::Colours::white);
    tiles.measure(picture, {64, 32, 10, 10});
    EXPECT_TRUE(tiles.holdsTileAt(70, 40));
    EXPECT_FALSE(tiles.holdsTileAt(5, 5)); // not measured again

    juce::Image opaque(juce::Image::RGB, 50, 50, false, juce::SoftwareImageType());
    tiles.markAll(opaque);
    EXPECT_TRUE(tiles.holdsTileAt(49, 49));
}

namespace
{
// Draws a disc where it is told to over a faint panel with a clear margin.
class TilesMovingDisc : public juce::Component
{
public:
    juce::Point<float> centre{40.0f, 30.0f};

    juce::Rectangle<int> discArea() const
    {
        return juce::Rectangle<float>(30.0f, 30.0f)
            .withCentre(centre)
            .getSmallestIntegerContainer();
    }

    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colour(0x30c0d0e0));
        g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(6.5f), 5.0f);
        g.setColour(juce::Colour(0xd0ff6020));
        g.fillEllipse(juce::Rectangle<float>(27.0f, 27.0f).withCentre(centre));
    }
};

// A parent that holds a disc component and paints a background under it.
struct TilesScene : public juce::Component
{
    TilesMovingDisc disc;

    explicit TilesScene(juce::CachedComponentImage* (*keeper)(juce::Component&))
    {
        addAndMakeVisible(disc);
        disc.setBounds(10, 8, 140, 84);
        if (keeper != nullptr)
            disc.setCachedComponentImage(keeper(disc));
        setBounds(0, 0, 160, 100);
        setVisible(true);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff102030)); }

    juce::Image painted(float scale, const juce::RectangleList<int>& clip)
    {
        auto image = tilesCanvas(juce::roundToInt(160.0f * scale), juce::roundToInt(100.0f * scale),
                                 juce::Colours::black);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.reduceClipRegion(clip);
        paintEntireComponent(g, true);
        return image;
    }
};

juce::CachedComponentImage* keptPicture(juce::Component& c)
{
    return new quill::KeptComponentPicture(c);
}
} // namespace

// A kept picture paints exactly as a component buffered to an image: at first, and after the
// disc moved and asked to repaint where it was and is, through a clip of those areas; at scales
// where a picture pixel is a device pixel and where it is not.
TEST(KeptComponentPicture, PaintsAsABufferedComponentAfterPartRepaints)
{
    const std::vector<juce::Point<float>> moves{
        {44.5f, 31.0f}, {90.0f, 50.3f}, {91.0f, 50.3f}, {20.0f, 60.0f}};
    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE("scale " + juce::String(scale));
        TilesScene kept(&keptPicture);
        TilesScene buffered(nullptr);
        buffered.disc.setBufferedToImage(true);
        const juce::RectangleList<int> whole(juce::Rectangle<int>(160, 100));
        EXPECT_EQ(quill::testing::differingPixels(kept.painted(scale, whole),
                                                  buffered.painted(scale, whole)),
                  0);
        for (const auto& centre : moves)
        {
            juce::RectangleList<int> changed;
            for (auto* scene : {&kept, &buffered})
            {
                const auto was = scene->disc.discArea();
                scene->disc.centre = centre;
                const auto is = scene->disc.discArea();
                scene->disc.repaint(was);
                scene->disc.repaint(is);
                changed = {};
                changed.add(was + scene->disc.getPosition());
                changed.add(is + scene->disc.getPosition());
            }
            EXPECT_EQ(quill::testing::differingPixels(kept.painted(scale, changed),
                                                      buffered.painted(scale, changed)),
                      0)
                << centre.toString();
            // Whole, both differ from a fresh paint only by the one level that JUCE's fill
            // leaves along the edge of a clip: where the areas drawn anew ended.
            TilesScene fresh(nullptr);
            fresh.disc.setBufferedToImage(true);
            fresh.disc.centre = centre;
            const auto freshly = fresh.painted(scale, whole);
            EXPECT_LE(quill::testing::largestDifference(kept.painted(scale, whole), freshly), 1)
                << centre.toString();
            EXPECT_LE(quill::testing::largestDifference(buffered.painted(scale, whole), freshly), 1)
                << centre.toString();
        }
    }
}

// Where the component's origin falls between device pixels (the disc at 10, 8 lies at 12.5, 10
// at 1.25 device pixels a unit, at 9, 7.2 at 0.9), a kept picture shows what the component
// painted straight shows, whole and after part repaints: within the level that blending its
// picture instead of its shapes may round, but for a few pixels of the panel's rounded corners,
// whose arcs JUCE flattens a little differently a whole pixel elsewhere (up to 5 levels of
// alpha). A resampled picture would differ along every edge.
TEST(KeptComponentPicture, PaintsAsTheComponentItselfWhereverItsOriginFalls)
{
    const auto differ = [](const juce::Image& a, const juce::Image& b)
    {
        EXPECT_LE(quill::testing::changedPixels(a, b, a.getBounds(), 1), 4);
        EXPECT_LE(quill::testing::largestDifference(a, b), 5);
    };
    for (const float scale : {1.25f, 0.9f, 1.1f})
    {
        SCOPED_TRACE("scale " + juce::String(scale));
        TilesScene kept(&keptPicture);
        TilesScene plain(nullptr);
        const juce::RectangleList<int> whole(juce::Rectangle<int>(160, 100));
        differ(kept.painted(scale, whole), plain.painted(scale, whole));
        for (const auto& centre : {juce::Point<float>{44.5f, 31.0f}, {90.0f, 50.3f}})
        {
            SCOPED_TRACE(centre.toString());
            juce::RectangleList<int> changed;
            for (auto* scene : {&kept, &plain})
            {
                const auto was = scene->disc.discArea();
                scene->disc.centre = centre;
                scene->disc.repaint(was.getUnion(scene->disc.discArea()));
                changed = juce::RectangleList<int>(was.getUnion(scene->disc.discArea()) +
                                                   scene->disc.getPosition());
            }
            differ(kept.painted(scale, changed), plain.painted(scale, changed));
            differ(kept.painted(scale, whole), plain.painted(scale, whole));
        }
    }
}

namespace
{
juce::CachedComponentImage* keptOrDrawnDirectly(juce::Component& c)
{
    return new quill::KeptComponentPicture(c, quill::KeptComponentPicture::Inexact::drawDirectly);
}
} // namespace

// Asked to, a kept picture paints at a scale of no whole number of device pixels a unit as the
// component does with nothing kept (no resampling), and at whole scales as a buffered component,
// also after a part repaint and on going from one to the other.
TEST(KeptComponentPicture, PaintsDirectlyAtScalesOfNoWholeNumberWhenAskedTo)
{
    TilesScene kept(&keptOrDrawnDirectly);
    TilesScene plain(nullptr);
    TilesScene buffered(nullptr);
    buffered.disc.setBufferedToImage(true);
    const juce::RectangleList<int> whole(juce::Rectangle<int>(160, 100));
    for (const float scale : {1.5f, 2.0f, 1.25f, 1.0f})
    {
        SCOPED_TRACE("scale " + juce::String(scale));
        auto& model = scale == std::round(scale) ? buffered : plain;
        EXPECT_EQ(quill::testing::differingPixels(kept.painted(scale, whole),
                                                  model.painted(scale, whole)),
                  0);
        for (auto* scene : {&kept, &plain, &buffered})
        {
            const auto was = scene->disc.discArea();
            scene->disc.centre += juce::Point<float>(9.5f, 3.0f);
            scene->disc.repaint(was.getUnion(scene->disc.discArea()));
        }
        juce::RectangleList<int> changed(
            kept.disc.discArea().expanded(10).translated(kept.disc.getX(), kept.disc.getY()));
        EXPECT_EQ(quill::testing::differingPixels(kept.painted(scale, changed),
                                                  model.painted(scale, changed)),
                  0);
    }
}

// Given the ground it lies on, a kept picture is opaque and leaves every pixel as painting the
// parent and then the component does, and after part repaints within the one level that a
// buffered component leaves too.
TEST(KeptComponentPicture, OverItsGroundPaintsAsTheParentAndTheComponentInTurn)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE("scale " + juce::String(scale));
        TilesScene kept(nullptr);
        kept.disc.setCachedComponentImage(
            new quill::KeptComponentPicture(kept.disc, quill::KeptComponentPicture::Inexact::keep,
                                            [&kept](juce::Graphics& g)
                                            {
                                                g.setOrigin(-kept.disc.getPosition());
                                                kept.paint(g);
                                            }));
        TilesScene plain(nullptr);
        const juce::RectangleList<int> whole(juce::Rectangle<int>(160, 100));
        EXPECT_EQ(quill::testing::differingPixels(kept.painted(scale, whole),
                                                  plain.painted(scale, whole)),
                  0);
        for (const auto& centre : {juce::Point<float>{90.0f, 50.3f}, {20.5f, 60.0f}})
        {
            for (auto* scene : {&kept, &plain})
            {
                const auto was = scene->disc.discArea();
                scene->disc.centre = centre;
                scene->disc.repaint(was.getUnion(scene->disc.discArea()));
            }
            // But for the one level that JUCE's fill leaves along the edge of a clip, where the
            // area drawn anew ended.
            EXPECT_LE(quill::testing::largestDifference(kept.painted(scale, whole),
                                                        plain.painted(scale, whole)),
                      1)
                << centre.toString();
        }
    }
}

namespace
{
// The join as its rule reads: every pair compared at every step, the first of the least taken.
void joinComparingEveryPair(std::vector<juce::Rectangle<int>>& rects, int most)
{
    const auto area = [](const juce::Rectangle<int>& r)
    { return static_cast<std::int64_t>(r.getWidth()) * r.getHeight(); };
    while (static_cast<int>(rects.size()) > std::max(1, most))
    {
        std::size_t first = 0, second = 1;
        auto least = std::numeric_limits<std::int64_t>::max();
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b)
                if (const auto added =
                        area(rects[a].getUnion(rects[b])) - area(rects[a]) - area(rects[b]);
                    added < least)
                {
                    least = added;
                    first = a;
                    second = b;
                }
        const auto joined = rects[first].getUnion(rects[second]);
        rects[first] = joined;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(second));
        for (std::size_t i = rects.size(); i-- > 0;)
            if (i != first && joined.contains(rects[i]))
            {
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < first)
                    --first;
            }
    }
}
} // namespace

// A repaint's many pieces, on a coarse grid so that many pairs tie and some hold others: the
// joins come out as comparing every pair at every step gives them, in the same order.
TEST(NearestJoin, JoinsAsComparingEveryPairWould)
{
    juce::Random random(35);
    for (int round = 0; round < 200; ++round)
    {
        const int count = 2 + random.nextInt(60);
        const int most = 1 + random.nextInt(14);
        std::vector<juce::Rectangle<int>> given;
        for (int i = 0; i < count; ++i)
            given.emplace_back(8 * random.nextInt(40), 8 * random.nextInt(30),
                               8 * (1 + random.nextInt(6)), 8 * (1 + random.nextInt(4)));
        auto expected = given;
        joinComparingEveryPair(expected, most);
        quill::joinNearest(given, 0, most);
        ASSERT_EQ(given, expected) << "round " << round;
    }
}

// Joins of nearest pairs down to the number asked for, as a repaint's pieces that overlap give
// them, leaving what lies before the start alone.
TEST(NearestJoin, JoinsTheNearestPairsDownToTheNumberAsked)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        std::vector<R> given;
        int most;
        std::vector<R> joined; // in any order
    };
    const Case cases[] = {
        {"few enough", {{0, 0, 10, 10}, {50, 0, 10, 10}}, 2, {{0, 0, 10, 10}, {50, 0, 10, 10}}},
        {"overlapping pieces before pieces apart",
         {{0, 0, 10, 10}, {5, 2, 10, 10}, {30, 0, 10, 10}},
         2,
         {{0, 0, 15, 12}, {30, 0, 10, 10}}},
        {"a chain of overlaps into its bounds",
         {{0, 0, 10, 10}, {8, 8, 10, 10}, {16, 16, 10, 10}},
         1,
         {{0, 0, 26, 26}}},
        {"what a join's bounds hold goes with it",
         {{0, 0, 10, 10}, {9, 0, 10, 10}, {4, 2, 10, 3}, {90, 90, 10, 10}},
         2,
         {{0, 0, 19, 10}, {90, 90, 10, 10}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<R> rects{R(500, 500, 1, 1)}; // before the start
        rects.insert(rects.end(), c.given.begin(), c.given.end());
        quill::joinNearest(rects, 1, c.most);
        ASSERT_EQ(rects.front(), R(500, 500, 1, 1));
        const std::vector<R> joined(rects.begin() + 1, rects.end());
        ASSERT_EQ(joined.size(), c.joined.size());
        for (const auto& r : c.joined)
            EXPECT_NE(std::find(joined.begin(), joined.end(), r), joined.end()) << r.toString();
    }
}
