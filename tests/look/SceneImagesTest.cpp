/*
 * Checks the editor's embedded pictures and the functions that turn them into images: lookup by
 * file name, the map from design units to picture pixels, crops and parts, and the shared backdrop
 * plate. References come from decodeEmbedded, or are drawn anew, written as PNG and decoded again.
 * Image comparisons go through firstDifference, where -1 means equal. The tests share no changing
 * state, but the plate's lifetime test needs that nothing else in the process holds the plate
 * while it runs.
 */
#include "look/SceneImages.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tools/scenegen/SceneArt.h"

#include <QuillResources.h>
#include <gtest/gtest.h>

#include <cstring>

namespace resources = quill::resources;

namespace
{
// The pendulum's parts, the generator's full-frame layer of each, and a point inside each part.
struct Layer
{
    // Bound to the part itself rather than a copy, so the tests read the very file name and area
    // that the parts are loaded by.
    const quill::ScenePart& part;
    juce::Image (*drawLayer)();
    // The point must lie where the drawn part is fully opaque, because the test demands alpha 255
    // there.
    juce::Point<int> partCentre; // picture pixels of the full frame
};

// All centres share x = 1650, the middle of the 3300-pixel frame, or 550 design units at 3 pixels
// each. The pivot's 294 is design y 98 and the bob's 774 is 258, so the bob hangs 160 units below
// the pivot.
const Layer layers[] = {
    {quill::pivotPart, quill::sceneart::drawPivot, {1650, 294}},
    {quill::rodPart, quill::sceneart::drawRod, {1650, 540}},
    {quill::bobPart, quill::sceneart::drawBob, {1650, 774}},
};

// Gives a null image both when the name is not found and when the bytes do not decode as a
// picture.
juce::Image decodeEmbedded(const char* fileName)
{
    int size = 0;
    const auto* data = quill::findEmbeddedFile(fileName, size);
    return data == nullptr ? juce::Image()
                           : juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

// Index of the first pixel that differs by more than `tolerance` in a channel, or -1.
juce::int64 firstDifference(const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    // Images of unequal size count as differing from the first pixel on, so 0 has two meanings and
    // only -1 means equal. A null image against a valid one ends here too, before any pixels are
    // opened.
    if (a.getBounds() != b.getBounds())
        return 0;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Comparing colours instead of raw bytes lets images differ in pixel format or line
            // stride and still be equal; an image without alpha reads as opaque.
            const auto ca = pa.getPixelColour(x, y), cb = pb.getPixelColour(x, y);
            const auto differs = [tolerance](juce::uint8 u, juce::uint8 v)
            { return std::abs(static_cast<int>(u) - static_cast<int>(v)) > tolerance; };
            // The index counts along rows: in a 300-pixel-wide crop, 605 is the pixel at x = 5, y
            // = 2.
            if (differs(ca.getAlpha(), cb.getAlpha()) || differs(ca.getRed(), cb.getRed()) ||
                differs(ca.getGreen(), cb.getGreen()) || differs(ca.getBlue(), cb.getBlue()))
                return static_cast<juce::int64>(y) * a.getWidth() + x;
        }
    return -1;
}
} // namespace

//==================================================================================================
TEST(EmbeddedResources, NamesLookUpBytesAndFileNamesDoNot)
{
    // Starting from -1 shows that the lookup itself writes the size, also for a miss, where it has
    // to become 0.
    int size = -1;
    // This compares addresses, not contents: the lookup must hand out the embedded bytes
    // themselves.
    EXPECT_EQ(resources::getNamedResource("rod_png", size), resources::rod_png);
    EXPECT_EQ(size, resources::rod_pngSize);
    EXPECT_GT(size, 1000);

    size = -1;
    EXPECT_EQ(resources::getNamedResource("rod.png", size), nullptr);
    EXPECT_EQ(size, 0);
    size = -1;
    EXPECT_EQ(resources::getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);

    // The resource name drops the hyphen and turns the dot into an underscore, so the file name
    // cannot be worked back from it and has to be stored.
    EXPECT_STREQ(resources::getNamedResourceOriginalFilename("knobbody_png"), "knob-body.png");
    EXPECT_STREQ(resources::getNamedResourceOriginalFilename("InterVariable_ttf"),
                 "Inter-Variable.ttf");
}

TEST(EmbeddedResources, FilesAreFoundByTheirExactFileName)
{
    struct Case
    {
        const char* fileName;
        const char* bytes;
        int size;
    };
    // Seven rows are hits and four are misses: wrong case, a resource name in place of a file
    // name, the empty name and null. Each miss must give null and size 0.
    const Case cases[] = {
        {"bob.png", resources::bob_png, resources::bob_pngSize},
        {"environment.png", resources::environment_png, resources::environment_pngSize},
        {"environment-1x.png", resources::environment1x_png, resources::environment1x_pngSize},
        {"Inter-Variable.ttf", resources::InterVariable_ttf, resources::InterVariable_ttfSize},
        {"knob-body.png", resources::knobbody_png, resources::knobbody_pngSize},
        {"pivot.png", resources::pivot_png, resources::pivot_pngSize},
        {"rod.png", resources::rod_png, resources::rod_pngSize},
        {"Rod.png", nullptr, 0},
        {"rod_png", nullptr, 0},
        {"", nullptr, 0},
        {nullptr, nullptr, 0},
    };
    // Ties the table to the embedded list: embedding another file fails here until the count is
    // raised, which is the time to add its row.
    EXPECT_EQ(resources::namedResourceListSize, 7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileName == nullptr ? "null" : c.fileName);
        int size = -1;
        EXPECT_EQ(quill::findEmbeddedFile(c.fileName, size), c.bytes);
        EXPECT_EQ(size, c.size);
    }
}

TEST(EmbeddedResources, PicturesAreEightBitPngsOfTheirSizes)
{
    struct Case
    {
        const char* fileName;
        juce::uint32 width, height;
        int colourType = 6; // RGB with alpha; 2 for RGB
    };
    // Apart from the knob body and the 1x backdrop, sizes are three times the design's: the bob is
    // 94 units, so 282 pixels, and the rod 90 x 214, so 270 x 642.
    for (const auto& c : {Case{"bob.png", 282, 282}, Case{"environment.png", 3300, 1302},
                          Case{"environment-1x.png", 1100, 434, 2}, Case{"knob-body.png", 768, 768},
                          Case{"pivot.png", 66, 66}, Case{"rod.png", 270, 642}})
    {
        SCOPED_TRACE(c.fileName);
        int size = 0;
        const auto* bytes =
            reinterpret_cast<const juce::uint8*>(quill::findEmbeddedFile(c.fileName, size));
        // The signature takes 8 bytes and the whole IHDR chunk 25, together 33. Stopping here
        // keeps the fixed offsets below inside the data, and off a null pointer when the file is
        // not found.
        ASSERT_GT(size, 33);
        EXPECT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ(std::memcmp(bytes + 12, "IHDR", 4), 0);
        // PNG stores its numbers with the highest byte first. A width of 3300 is the bytes 0, 0,
        // 12, 228, and 12 * 256 + 228 = 3300.
        const auto bigEndian = [bytes](int at)
        {
            return static_cast<juce::uint32>(bytes[at] << 24 | bytes[at + 1] << 16 |
                                             bytes[at + 2] << 8 | bytes[at + 3]);
        };
        EXPECT_EQ(bigEndian(16), c.width);
        EXPECT_EQ(bigEndian(20), c.height);
        EXPECT_EQ(bytes[24], 8); // bits per channel
        EXPECT_EQ(bytes[25], c.colourType);
        EXPECT_EQ(bytes[28], 0); // not interlaced
    }
}

//==================================================================================================
TEST(SceneImages, DesignRectanglesBecomePicturePixels)
{
    struct Case
    {
        juce::Rectangle<float> design;
        juce::Rectangle<int> pixels;
    };
    // Position and size are each multiplied by 3 and rounded on their own, then the result is
    // clipped to the 3300 x 1302 frame. In the third case the height of 300 pixels from y = 1200
    // is cut to 102; in the last two the area starts beyond the frame, at x = 3600 or y = 1500,
    // and nothing is left.
    const Case cases[] = {
        {{539.0f, 87.0f, 22.0f, 22.0f}, {1617, 261, 66, 66}},
        {{1.5f, 0.5f, 1.5f, 2.5f}, {4, 2, 4, 8}}, // 4.5 to 4, 1.5 to 2, 7.5 to 8: ties to even
        {{1000.0f, 400.0f, 200.0f, 100.0f}, {3000, 1200, 300, 102}},
        {{-10.0f, -10.0f, 2000.0f, 1000.0f}, {0, 0, 3300, 1302}},
        {{1200.0f, 0.0f, 50.0f, 50.0f}, {}},
        {{0.0f, 500.0f, 50.0f, 50.0f}, {}},
    };
    for (const auto& c : cases)
    {
        const auto pixels = quill::scenePixelArea(c.design);
        // For an area outside the frame only emptiness is required, not where the empty rectangle
        // lies.
        if (c.pixels.isEmpty())
            EXPECT_TRUE(pixels.isEmpty()) << c.design.toString();
        else
            EXPECT_EQ(pixels, c.pixels) << c.design.toString();
    }
}

TEST(SceneImages, CropsAreCutFromTheFullFrameAndOwnTheirPixels)
{
    const auto corner = quill::loadSceneImage("environment.png", {1000.0f, 400.0f, 200.0f, 100.0f});
    EXPECT_EQ(corner.getBounds(), juce::Rectangle<int>(0, 0, 300, 102));
    EXPECT_EQ(corner.getFormat(), juce::Image::ARGB);
    const juce::Image::BitmapData pixels(corner, juce::Image::BitmapData::readOnly);
    // A clipped view would keep the frame's stride of 3300 * 4 = 13200 bytes, and with it the
    // whole decoded frame in memory.
    EXPECT_EQ(pixels.lineStride, 300 * 4); // not a window into the whole decoded picture
    EXPECT_EQ(
        firstDifference(corner,
                        decodeEmbedded("environment.png").getClippedImage({3000, 1200, 300, 102})),
        -1);
}

TEST(SceneImages, FailuresGiveANullImage)
{
    // This area lies well inside the frame, so the failures that use it come from the file and not
    // from the area.
    const juce::Rectangle<float> pivot(539.0f, 87.0f, 22.0f, 22.0f);
    EXPECT_FALSE(quill::loadSceneImage("knob-body.png", pivot).isValid()); // 768 x 768
    // Times 3 this is 768 x 768, exactly the knob picture, so the crop itself would fit. It is
    // refused all the same because the picture is not a full frame.
    EXPECT_FALSE(quill::loadSceneImage("knob-body.png", {0.0f, 0.0f, 256.0f, 256.0f}).isValid());
    EXPECT_FALSE(quill::loadSceneImage("pivot.png", pivot).isValid()); // a part, no full frame
    EXPECT_FALSE(quill::loadSceneImage("Inter-Variable.ttf", pivot).isValid()); // no picture
    EXPECT_FALSE(quill::loadSceneImage("missing.png", pivot).isValid());
    EXPECT_FALSE(quill::loadSceneImage(nullptr, pivot).isValid());
    EXPECT_FALSE(quill::loadSceneImage("environment.png", {1200.0f, 0.0f, 50.0f, 50.0f}).isValid());
    EXPECT_FALSE(quill::loadSceneImage("environment.png", {0.0f, 0.0f, 0.0f, 10.0f}).isValid());

    // A part whose picture is not of its size, or is missing.
    EXPECT_FALSE(quill::loadScenePart({"rod.png", 539.0f, 87.0f, 22.0f, 22.0f}).isValid());
    EXPECT_FALSE(quill::loadScenePart({"missing.png", 539.0f, 87.0f, 22.0f, 22.0f}).isValid());
}

// The embedded parts hold exactly the pixels that the editor used to cut from the full-frame
// layers at every opening: each layer drawn again whole, through a PNG as it was embedded,
// decoded and cropped, against the part as the editor loads it now. Outside its part a layer is
// clear, so the cut loses nothing.
TEST(SceneImages, PartsAreTheCropsOfTheirFullFrameLayers)
{
    // The layers are saved under their parts' file names, so they need a folder apart from other
    // pictures of the same names.
    const auto folder = quill::testing::testImageFolder().getChildFile("full-frame-layers");
    ASSERT_TRUE(folder.createDirectory());
    for (const auto& layer : layers)
    {
        SCOPED_TRACE(layer.part.fileName);
        const auto file = folder.getChildFile(layer.part.fileName);
        // juce::Image keeps colours multiplied by alpha while PNG does not, so saving and loading
        // can round translucent pixels. Both sides must have gone through it to match exactly.
        ASSERT_TRUE(quill::sceneart::writePng(layer.drawLayer(), file));
        const auto full = juce::ImageFileFormat::loadFrom(file);
        ASSERT_EQ(full.getBounds(), juce::Rectangle<int>(0, 0, 3300, 1302));

        const auto crop = quill::scenePixelArea(layer.part.designArea());
        const auto part = quill::loadScenePart(layer.part);
        ASSERT_TRUE(part.isValid());
        EXPECT_EQ(part.getFormat(), juce::Image::ARGB);
        EXPECT_EQ(firstDifference(part, full.getClippedImage(crop)), -1);
        // Without this a layer and a part that were both clear would agree and pass.
        EXPECT_EQ(full.getPixelAt(layer.partCentre.x, layer.partCentre.y).getAlpha(), 255);

        // Opened once for the whole loop, since getPixelAt would open the image anew for each of
        // some 4.3 million pixels.
        const juce::Image::BitmapData pixels(full, juce::Image::BitmapData::readOnly);
        int strays = 0;
        for (int y = 0; y < full.getHeight(); ++y)
            for (int x = 0; x < full.getWidth(); ++x)
                if (!crop.contains(x, y) && pixels.getPixelColour(x, y).getAlpha() != 0)
                    ++strays;
        EXPECT_EQ(strays, 0);
    }

    const auto knob = decodeEmbedded("knob-body.png");
    EXPECT_EQ(knob.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(knob.getPixelAt(384, 384).getAlpha(), 255);
}

// The design-size backdrop is the full frame as the backdrop cache resamples it for a window at
// scale 1.
TEST(SceneImages, OnePlateIsSharedWhileItIsHeldAndHoldsTheDesignSize)
{
    auto first = quill::sharedHeroPlate();
    ASSERT_NE(first, nullptr);
    // The second call must return the same object, not an equal one, while `first` keeps it alive.
    EXPECT_EQ(quill::sharedHeroPlate(), first);
    ASSERT_TRUE(first->image.isValid());
    EXPECT_EQ(first->image.getBounds(), juce::Rectangle<int>(0, 0, 1100, 434));
    EXPECT_TRUE(first->image.getPixelAt(550, 433).isOpaque()); // the backdrop is opaque

    ASSERT_TRUE(first->fullFrame);
    const auto full = first->fullFrame();
    ASSERT_EQ(full.getBounds(), juce::Rectangle<int>(0, 0, 3300, 1302));
    // With tolerance 0, a change to the full frame or to resampleBackdrop fails here until the
    // design-size picture is made again to match.
    EXPECT_EQ(firstDifference(quill::resampleBackdrop(full, 1100, 434), first->image), -1);

    // `full` is still held at this point, so the check also shows that a full frame does not keep
    // its plate alive. The next call then has to load a new plate.
    std::weak_ptr<quill::HeroPlate> watched = first;
    first.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(quill::sharedHeroPlate()->image.isValid());
}

// The shared backdrop lets its pixels go between readings: each reading, one after another, one
// inside another or of a part of it, sees the embedded picture's pixels.
TEST(SceneImages, TheSharedBackdropReadsTheSamePixelsAtEveryReading)
{
    const auto plate = quill::sharedHeroPlate();
    ASSERT_TRUE(plate->image.isValid());
    // Converted to a software image, so the reference keeps its pixels in ordinary memory whatever
    // image type the decoder returns.
    const auto embedded =
        juce::SoftwareImageType().convert(decodeEmbedded(quill::backdropAtDesignSizeFile));
    ASSERT_EQ(embedded.getBounds(), plate->image.getBounds());
    EXPECT_EQ(plate->image.getFormat(), embedded.getFormat());

    EXPECT_EQ(firstDifference(plate->image, embedded), -1);
    EXPECT_EQ(firstDifference(plate->image, embedded), -1); // read again after it was let go
    {
        // Stays open across the readings of the part. If the end of an inner reading let the
        // pixels go, the last check in this block would read through a stale pointer.
        const juce::Image::BitmapData outer(plate->image, juce::Image::BitmapData::readOnly);
        const juce::Rectangle<int> part(300, 100, 420, 250);
        EXPECT_EQ(
            firstDifference(plate->image.getClippedImage(part), embedded.getClippedImage(part)),
            -1);
        EXPECT_EQ(outer.getPixelColour(550, 433), embedded.getPixelAt(550, 433));
    }

    // Drawn as the backdrop cache draws it.
    EXPECT_EQ(firstDifference(quill::resampleBackdrop(plate->image, 1100, 434),
                              quill::resampleBackdrop(embedded, 1100, 434)),
              -1);
}

//==================================================================================================
// The committed pictures are what their generator draws: draw them again into the build folder
// and compare the decoded pixels.
TEST(SceneImages, TheGeneratorDrawsTheEmbeddedPicturesAgain)
{
    const auto folder = quill::testing::testImageFolder().getChildFile("regenerated");
    ASSERT_TRUE(folder.createDirectory());
    for (const auto& picture : quill::sceneart::pictures())
    {
        SCOPED_TRACE(picture.fileName);
        const auto file = folder.getChildFile(picture.fileName);
        ASSERT_TRUE(quill::sceneart::writePng(picture.draw(), file));
        const auto drawn = juce::ImageFileFormat::loadFrom(file);
        // Decoded pixels are compared and not file bytes, because another zlib may pack the same
        // picture differently.
        EXPECT_EQ(firstDifference(drawn, decodeEmbedded(picture.fileName)), -1);
    }
}
