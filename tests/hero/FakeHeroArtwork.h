#pragma once

// Stand-ins for the hero's embedded artwork, made in code at the sizes the real pictures have
// (three times the design units), so that the branches that draw pictures can be painted and
// looked at before the generated artwork exists.

#include <juce_graphics/juce_graphics.h>

namespace quill::testing
{
struct PendulumArtwork
{
    juce::Image pivot; // 66 x 66
    juce::Image rod;   // 270 x 642, the rod hanging straight down from the pivot at (135, 27)
    juce::Image bob;   // 282 x 282
};

inline PendulumArtwork makePendulumArtwork()
{
    PendulumArtwork art;
    art.pivot = juce::Image(juce::Image::ARGB, 66, 66, true, juce::SoftwareImageType());
    {
        juce::Graphics g(art.pivot);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd9dee6), 24.0f, 20.0f,
                                               juce::Colour(0xff3a4350), 50.0f, 52.0f, true));
        g.fillEllipse(3.0f, 3.0f, 60.0f, 60.0f);
        g.setColour(juce::Colour(0xff10141a));
        g.fillEllipse(23.0f, 23.0f, 20.0f, 20.0f);
    }
    art.rod = juce::Image(juce::Image::ARGB, 270, 642, true, juce::SoftwareImageType());
    {
        juce::Graphics g(art.rod);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5d6874), 126.0f, 0.0f,
                                               juce::Colour(0xffc9d2dc), 144.0f, 0.0f, false));
        g.fillRoundedRectangle(126.0f, 27.0f, 18.0f, 480.0f, 6.0f);
    }
    art.bob = juce::Image(juce::Image::ARGB, 282, 282, true, juce::SoftwareImageType());
    {
        juce::Graphics g(art.bob);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffe7edf3), 110.0f, 100.0f,
                                               juce::Colour(0xff1c232c), 190.0f, 200.0f, true));
        g.fillEllipse(12.0f, 12.0f, 258.0f, 258.0f);
    }
    return art;
}

// A backdrop plate: dark, with a faint glow where the arc runs.
inline juce::Image makeHeroPlate()
{
    juce::Image plate(juce::Image::ARGB, 3300, 1302, true, juce::SoftwareImageType());
    juce::Graphics g(plate);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff141b23), 1650.0f, 300.0f,
                                           juce::Colour(0xff06070a), 1650.0f, 1302.0f, true));
    g.fillAll();
    return plate;
}
} // namespace quill::testing
