#include "look/KnobBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
// A stand-in for the knob picture: a soft, partly transparent disc with fine rings, so that
// resampling it shows any difference.
juce::Image ringedDisc()
{
    juce::Image picture(juce::Image::ARGB, 300, 300, true, juce::SoftwareImageType());
    juce::Graphics g(picture);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffe0e8f0), 110.0f, 90.0f,
                                           juce::Colour(0x60203040), 150.0f, 290.0f, true));
    g.fillEllipse(10.0f, 10.0f, 280.0f, 280.0f);
    for (int ring = 0; ring < 14; ++ring)
    {
        g.setColour(juce::Colour(ring % 2 == 0 ? 0xff101418 : 0xfff0f4f8));
        const float inset = 20.0f + 9.0f * static_cast<float>(ring);
        g.drawEllipse(inset, inset, 300.0f - 2.0f * inset, 300.0f - 2.0f * inset, 1.0f);
    }
    return picture;
}

struct Scene
{
    float scale;
    juce::Rectangle<float> square;
    float opacity;
    juce::Colour background;
};

juce::Image paintAt(const Scene& s, const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(140.0f * s.scale),
                      juce::roundToInt(140.0f * s.scale), true, juce::SoftwareImageType());
    image.clear(image.getBounds(), s.background);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(s.scale));
    draw(g);
    return image;
}
} // namespace

// Drawn from the kept square, the body comes out as the picture drawn straight there (into a
// context whose origin is the device's, as a knob's buffered image is), enabled or dimmed, over a
// clear or an opaque background, at the editor's scales: within two levels of a channel, where
// JUCE's resampling of the kept area's spans rounds a step differently.
TEST(KnobBody, DrawsWhatThePictureDrawsStraight)
{
    const auto picture = ringedDisc();
    const Scene scenes[] = {
        {1.0f, {12.0f, 8.0f, 96.0f, 96.0f}, 1.0f, juce::Colours::transparentBlack},
        {1.0f, {12.5f, 7.25f, 95.5f, 95.5f}, 0.45f, juce::Colours::transparentBlack},
        {1.5f, {12.0f, 8.0f, 96.0f, 96.0f}, 1.0f, juce::Colour(0xff202830)},
        {2.0f, {10.75f, 9.5f, 101.3f, 101.3f}, 1.0f, juce::Colours::transparentBlack},
        {2.0f, {10.75f, 9.5f, 101.3f, 101.3f}, 0.45f, juce::Colour(0xff202830)},
        {0.8f, {12.0f, 8.0f, 96.0f, 96.0f}, 1.0f, juce::Colours::transparentBlack},
    };
    for (const auto& s : scenes)
    {
        SCOPED_TRACE("scale " + juce::String(s.scale) + ", square " + s.square.toString() +
                     ", opacity " + juce::String(s.opacity));
        const auto straight =
            paintAt(s,
                    [&](juce::Graphics& g)
                    {
                        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                        g.setOpacity(s.opacity);
                        g.drawImage(picture, s.square, juce::RectanglePlacement::stretchToFit);
                    });
        quill::KnobBody body([&picture] { return picture; });
        const auto kept =
            paintAt(s, [&](juce::Graphics& g) { EXPECT_TRUE(body.draw(g, s.square, s.opacity)); });
        int largest = 0;
        for (int y = 0; y < straight.getHeight(); ++y)
            for (int x = 0; x < straight.getWidth(); ++x)
            {
                const auto a = straight.getPixelAt(x, y), b = kept.getPixelAt(x, y);
                for (const auto& [u, v] :
                     {std::pair(a.getAlpha(), b.getAlpha()), std::pair(a.getRed(), b.getRed()),
                      std::pair(a.getGreen(), b.getGreen()), std::pair(a.getBlue(), b.getBlue())})
                    largest = std::max(largest, std::abs(u - v));
            }
        EXPECT_LE(largest, 2);
    }
}

// The picture is decoded only for a square not kept yet, and not held once it is drawn; a
// picture that does not decode draws nothing and is not asked for again.
TEST(KnobBody, DecodesOnlyForANewSquareAndDoesNotKeepThePicture)
{
    const auto picture = ringedDisc();
    int decodes = 0;
    quill::KnobBody body(
        [&]
        {
            ++decodes;
            return picture;
        });
    const Scene at1{1.0f, {12.0f, 8.0f, 96.0f, 96.0f}, 1.0f, juce::Colours::transparentBlack};
    const auto draw = [&body](const Scene& s, float opacity)
    { paintAt(s, [&](juce::Graphics& g) { body.draw(g, s.square, opacity); }); };

    draw(at1, 1.0f);
    draw(at1, 1.0f);
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(picture.getReferenceCount(), 1); // only this test holds it

    draw({2.0f, at1.square, 1.0f, at1.background}, 1.0f); // another scale
    draw(at1, 1.0f);                                      // both scales kept
    EXPECT_EQ(decodes, 2);

    draw(at1, 0.45f); // dimmed: drawn straight, each time
    draw(at1, 0.45f);
    EXPECT_EQ(decodes, 4);
    EXPECT_EQ(picture.getReferenceCount(), 1);

    int missingDecodes = 0;
    quill::KnobBody missing(
        [&]
        {
            ++missingDecodes;
            return juce::Image();
        });
    for (int i = 0; i < 3; ++i)
        paintAt(at1, [&](juce::Graphics& g) { EXPECT_FALSE(missing.draw(g, at1.square, 1.0f)); });
    EXPECT_EQ(missingDecodes, 1);
}
